#pragma once
// Saving and loading read-state lists through their images in tests.
#include <vector>

#include "save/savableobject.h"

inline std::vector<uint8_t> ImageOf(TSavableObject& object) {
  std::vector<uint8_t> image(static_cast<size_t>(object.SavedSize()));
  const int32_t written = object.SaveTo(image.data());
  image.resize(static_cast<size_t>(written));
  return image;
}

inline int32_t LoadImage(TSavableObject& object, const std::vector<uint8_t>& image) {
  return object.LoadFrom(TLoadContext{}, image.data(), static_cast<int32_t>(image.size()));
}
