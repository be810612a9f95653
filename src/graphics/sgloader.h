#pragma once
// Reading "fSG " image files into an image set.
#include <cstddef>
#include <cstdint>

#include "graphics/blendtables.h"
#include "graphics/timage.h"

namespace graphics {

// Empties the set, then loads every image chunk of an in-memory "fSG " file.
// Returns false, leaving the set empty, on a wrong magic, no image chunk, or
// any chunk whose header, offsets or pixel data do not fit the file.
bool LoadImageFile(const uint8_t* bytes, size_t size, TImageSet& set, const TBlendTables& tables);

}  // namespace graphics
