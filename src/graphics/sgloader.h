#pragma once
// Reading "fSG " image files into an image set.
#include <cstddef>
#include <cstdint>

#include "graphics/blendtables.h"
#include "graphics/timage.h"

namespace graphics {

// What the colour bytes of loaded images with alpha hold.
enum class TLoadedColours : uint8_t {
  // The renderer's pixels: premultiplied, inverted alpha, with tile classes.
  Premultiplied,
  // Codings 0, 1 and 3 keep the file's straight B, G, R, A bytes as they
  // are, colours of transparent pixels included, and get no tile classes: for
  // reading a file back, not for drawing. The palette codings and JPEG load
  // as in the renderer's form (DecodeStoredNibbleRow reads coding 2 back).
  Stored,
};

// Empties the set, then loads every image chunk of an in-memory "fSG " file.
// Returns false, leaving the set empty, on a wrong magic, no image chunk, or
// any chunk whose header, offsets or pixel data do not fit the file.
bool LoadImageFile(const uint8_t* bytes, size_t size, TImageSet& set, const TBlendTables& tables,
                   TLoadedColours colours = TLoadedColours::Premultiplied);

}  // namespace graphics
