#pragma once
// The root of every class whose state goes into save files. Each class writes
// and reads its own flat image; the save system decides which objects go into
// which file.
#include <cstdint>

class VOveruv;
class TSoundSystem;
class TSettings;

// The objects a loaded image may need to re-create its resources (pictures in
// renderer slots, playing sounds, the user's volumes). Any of them may be null
// in tests that load plain data.
struct TLoadContext {
  VOveruv* renderer = nullptr;
  TSoundSystem* sound = nullptr;
  TSettings* settings = nullptr;
};

class TSavableObject {
public:
  // The exact number of bytes SaveTo writes now.
  virtual int32_t SavedSize() = 0;
  // Writes the image into buffer (at least SavedSize bytes); returns the
  // number of bytes written.
  virtual int32_t SaveTo(uint8_t* buffer) = 0;
  // Rebuilds the object from an image of at most length bytes; returns the
  // number of bytes consumed, or -1 when the image is malformed (then the
  // object is left in a valid, possibly cleared, state). Never reads past
  // buffer + length.
  virtual int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) = 0;

protected:
  TSavableObject() = default;
  TSavableObject(const TSavableObject&) = default;
  TSavableObject& operator=(const TSavableObject&) = default;
  ~TSavableObject() = default;
};
