/*
 * Saves the message list as a count followed by each text's own record, and rebuilds it in the
 * same order, so the newest text stays in front. Each text reports how many bytes it used, which
 * places the next one.
 */
#include "text/alltext.h"

#include <memory>

#include "qelib/littleendian.h"

namespace {

constexpr int32_t kCountSize = 4;
// The smallest framed text record: two empty texts and the attributes.
constexpr int32_t kMinTextRecord = 8 + 8 + 25;

}  // namespace

void TAllText::InsertFirst(TFramedText* text) { InsertAt(0, text); }

void TAllText::SetServices(TTextDrawSink* drawSink, const TTextVariables* view) {
  sink = drawSink;
  variables = view;
}

int32_t TAllText::SavedSize() {
  int32_t size = kCountSize;
  for (int32_t i = 0; i < Count(); ++i) size += At(i)->SavedSize();
  return size;
}

int32_t TAllText::SaveTo(uint8_t* buffer) {
  qelib::WriteI32(buffer, Count());
  int32_t at = kCountSize;
  for (int32_t i = 0; i < Count(); ++i) at += At(i)->SaveTo(buffer + at);
  return at;
}

int32_t TAllText::LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) {
  Clear();
  if (!buffer || length < kCountSize) return -1;
  const int32_t count = qelib::ReadI32(buffer);
  // Bounds the count by the smallest record, 41 bytes, before anything is allocated: 86 bytes can
  // hold at most (86 - 4) / 41 = 2 texts.
  if (count < 0 || count > (length - kCountSize) / kMinTextRecord) return -1;
  int32_t at = kCountSize;
  for (int32_t i = 0; i < count; ++i) {
    auto text = std::make_unique<TFramedText>();
    // Set before LoadFrom, because a text uses these services while it loads.
    text->SetServices(sink, variables);
    const int32_t used = text->LoadFrom(context, buffer + at, length - at);
    if (used < 0) {
      Clear();
      return -1;
    }
    at += used;
    Append(text.release());
  }
  return at;
}
