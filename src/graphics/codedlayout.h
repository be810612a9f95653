#pragma once
// Where the parts of a compressed image's coded bytes start. The loader checks
// these once; the row decoders check every row offset and run against them.
#include <cstddef>
#include <cstdint>

#include "graphics/timage.h"

namespace graphics {

constexpr size_t kPaletteEntries = 256;
constexpr size_t kPaletteBytes = kPaletteEntries * 4;
constexpr size_t kRowOffsetBytes = 4;

// Start of the row offset table.
inline size_t RowTableStart(int32_t form) { return form == kFormPixelRuns ? 0 : kPaletteBytes; }
// The base that row offsets count from: the byte after the table for forms 1
// and 3, the code tree for form 4 (the tree follows the table there too).
inline size_t RowBase(int32_t form, int32_t height) {
  return RowTableStart(form) + static_cast<size_t>(height) * kRowOffsetBytes;
}
// The smallest coded size a form can have for the given size.
size_t MinimumCodedSize(int32_t form, int32_t width, int32_t height);

}  // namespace graphics
