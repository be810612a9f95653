#include "save/pushobject.h"

#include "qelib/littleendian.h"

namespace {
constexpr int32_t kCountFieldSize = 4;
// The smallest element image: a length of 0 and no bytes.
constexpr int32_t kSmallestElementSize = 4;
}  // namespace

void TPushObject::Push(TSavableObject& object) {
  auto* image = new TDumpedObject;
  image->Capture(object);
  InsertAt(0, image);
}

bool TPushObject::RestoreTop(const TLoadContext& context, TSavableObject& target) {
  TDumpedObject* top = At(0);
  return top && top->RestoreInto(context, target);
}

void TPushObject::Pop() { RemoveAt(0, true); }

int32_t TPushObject::SavedSize() {
  int32_t size = kCountFieldSize;
  for (int32_t i = 0; i < Count(); ++i) size += At(i)->SavedSize();
  return size;
}

int32_t TPushObject::SaveTo(uint8_t* buffer) {
  qelib::WriteI32(buffer, Count());
  int32_t written = kCountFieldSize;
  for (int32_t i = 0; i < Count(); ++i) written += At(i)->SaveTo(buffer + written);
  return written;
}

int32_t TPushObject::LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) {
  if (!buffer) return 0;
  Clear();
  if (length < kCountFieldSize) return -1;
  const uint32_t stored = qelib::ReadU32(buffer);
  // Every element takes at least its length field, which bounds a count that
  // could be believed before any element is read.
  if (stored > static_cast<uint32_t>((length - kCountFieldSize) / kSmallestElementSize)) return -1;
  int32_t used = kCountFieldSize;
  for (uint32_t i = 0; i < stored; ++i) {
    auto* image = new TDumpedObject;
    const int32_t taken = image->LoadFrom(context, buffer + used, length - used);
    if (taken < 0) {
      delete image;
      Clear();
      return -1;
    }
    Append(image);
    used += taken;
  }
  return used;
}
