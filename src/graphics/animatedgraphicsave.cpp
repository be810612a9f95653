// The saved record of an animated graphic object: the names of what was
// loaded and the state to restore on top of a fresh load.
#include <bit>

#include "graphics/animatedgraphic.h"
#include "qelib/littleendian.h"

namespace {

// Sizes of the fields between the adjustments and the pending name, and after it.
constexpr int32_t kMiddleSize = 4 * 5 + 1;
constexpr int32_t kTailSize = 1 + 4 + 4;

// Reads the string at at, moving at past it; false when it has no end
// within length.
bool ReadString(const uint8_t* buffer, int32_t length, int32_t& at, qelib::TString& out) {
  TSavableString text;
  const int32_t used = text.LoadFrom({}, buffer + at, length - at);
  if (used <= 0) return false;
  out = text;
  at += used;
  return true;
}

}  // namespace

int32_t TAnimatedGraphic::SavedSize() {
  return archiveRead.SavedSize() + nameRead.SavedSize() + sequenceName.SavedSize() + pendingName.SavedSize() +
         kFixedSavedSize;
}

int32_t TAnimatedGraphic::SaveTo(uint8_t* buffer) {
  int32_t at = 0;
  at += archiveRead.SaveTo(buffer + at);
  at += nameRead.SaveTo(buffer + at);
  at += sequenceName.SaveTo(buffer + at);
  Adjustments().Write(buffer + at);
  at += TGraphicAdjustments::kSavedSize;
  // A move in progress is saved as finished, so a loaded game shows the
  // object where it was going.
  const bool moving = Moving();
  for (uint32_t value : {step, uint32_t(moving ? targetX : x), uint32_t(moving ? targetY : y),
                         uint32_t(baseX), uint32_t(baseY)}) {
    qelib::WriteU32(buffer + at, value);
    at += 4;
  }
  buffer[at++] = noPending ? 1 : 0;
  at += pendingName.SaveTo(buffer + at);
  buffer[at++] = shown ? 1 : 0;
  qelib::WriteU32(buffer + at, std::bit_cast<uint32_t>(opacity));
  qelib::WriteI32(buffer + at + 4, priority);
  return at + 8;
}

std::optional<TAnimatedGraphic::TRecord> TAnimatedGraphic::ReadRecord(const uint8_t* buffer, int32_t length,
                                                                      int32_t& consumed) {
  consumed = 0;
  if (!buffer || length < kMinimumSavedSize) return std::nullopt;
  TRecord record;
  int32_t at = 0;
  if (!ReadString(buffer, length, at, record.archive) || !ReadString(buffer, length, at, record.name) ||
      !ReadString(buffer, length, at, record.sequenceName)) {
    return std::nullopt;
  }
  if (length - at < TGraphicAdjustments::kSavedSize + kMiddleSize) return std::nullopt;
  record.adjustments = TGraphicAdjustments::Read(buffer + at);
  at += TGraphicAdjustments::kSavedSize;
  const uint8_t* p = buffer + at;
  record.step = qelib::ReadU32(p);
  record.x = qelib::ReadI32(p + 4);
  record.y = qelib::ReadI32(p + 8);
  record.baseX = qelib::ReadI32(p + 12);
  record.baseY = qelib::ReadI32(p + 16);
  record.noPending = p[20] != 0;
  at += kMiddleSize;
  if (!ReadString(buffer, length, at, record.pendingName)) return std::nullopt;
  if (length - at < kTailSize) return std::nullopt;
  p = buffer + at;
  record.shown = p[0] != 0;
  record.opacity = std::bit_cast<float>(qelib::ReadU32(p + 1));
  record.priority = qelib::ReadI32(p + 5);
  consumed = at + kTailSize;
  return record;
}

void TAnimatedGraphic::ApplyRecord(VOveruv* renderer, const TRecord& record) {
  if (record.name.empty()) {
    Release(renderer);
  } else {
    LoadByName(renderer, record.archive, record.name, &record.adjustments);
  }
  SelectSequence(record.sequenceName);
  step = record.step;
  SetPosition(record.x, record.y);
  baseX = record.baseX;
  baseY = record.baseY;
  noPending = record.noPending;
  pendingName = record.pendingName;
  shown = record.shown;
  opacity = record.opacity;
  priority = record.priority;
}

int32_t TAnimatedGraphic::LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) {
  int32_t consumed = 0;
  const std::optional<TRecord> record = ReadRecord(buffer, length, consumed);
  if (!record) return -1;
  ApplyRecord(context.renderer, *record);
  return consumed;
}
