#pragma once
// A captured image of another savable object: whatever its SaveTo wrote at the
// moment of the capture, kept so that the object can be rebuilt from it later.
// Its own image is the length followed by the captured bytes.
#include <cstdint>
#include <memory>

#include "save/savableobject.h"

class TDumpedObject final : public TSavableObject {
public:
  TDumpedObject() = default;
  TDumpedObject(const TDumpedObject&) = delete;
  TDumpedObject& operator=(const TDumpedObject&) = delete;
  ~TDumpedObject() = default;

  // Replaces the held image with the current image of object.
  void Capture(TSavableObject& object);
  // Frees the image; the length becomes 0.
  void Discard();

  const uint8_t* Data() const { return data.get(); }
  int32_t Length() const { return length; }

  // Rebuilds target from the held image; true when it took exactly the whole
  // image. Nothing happens (and the answer is false) when the image is empty.
  bool RestoreInto(const TLoadContext& context, TSavableObject& target) const;

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  int32_t length = 0;
  std::unique_ptr<uint8_t[]> data;  // null when length is 0
};
