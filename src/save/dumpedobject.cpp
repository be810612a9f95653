/*
 * Holds the bytes another object wrote about itself and can feed them back to it later. Its own
 * saved form is a four-byte length followed by those bytes.
 */
#include "save/dumpedobject.h"

#include <cstring>

#include "qelib/littleendian.h"

namespace {
constexpr int32_t kLengthFieldSize = 4;
}  // namespace

void TDumpedObject::Capture(TSavableObject& object) {
  Discard();
  const int32_t size = object.SavedSize();
  if (size <= 0) return;
  auto image = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
  object.SaveTo(image.get());
  data = std::move(image);
  length = size;
}

void TDumpedObject::Discard() {
  data.reset();
  length = 0;
}

bool TDumpedObject::RestoreInto(const TLoadContext& context, TSavableObject& target) const {
  // Without this test a target that answers 0 for a null buffer, as LoadFrom below does, would
  // count as restored.
  if (length == 0) return false;
  return target.LoadFrom(context, data.get(), length) == length;
}

int32_t TDumpedObject::SavedSize() { return length + kLengthFieldSize; }

int32_t TDumpedObject::SaveTo(uint8_t* buffer) {
  qelib::WriteI32(buffer, length);
  if (length > 0) std::memcpy(buffer + kLengthFieldSize, data.get(), static_cast<size_t>(length));
  return length + kLengthFieldSize;
}

int32_t TDumpedObject::LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t available) {
  // A null buffer is answered before Discard, so the held image survives it; a bad length loses
  // the image.
  if (!buffer) return 0;
  Discard();
  if (available < kLengthFieldSize) return -1;
  // Read as unsigned, a negative length becomes a huge one and fails the check below.
  const uint32_t stored = qelib::ReadU32(buffer);
  // The stored length must leave room for itself and fit in what is there.
  if (stored > static_cast<uint32_t>(available - kLengthFieldSize)) return -1;
  const auto size = static_cast<int32_t>(stored);
  if (size > 0) {
    data = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
    std::memcpy(data.get(), buffer + kLengthFieldSize, static_cast<size_t>(size));
    length = size;
  }
  return size + kLengthFieldSize;
}
