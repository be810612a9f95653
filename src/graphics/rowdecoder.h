#pragma once
// Turns one row of a compressed image into renderer pixels, straight from its
// coded bytes, so drawing never needs a full direct-pixel copy.
#include <cstdint>

#include "graphics/blendtables.h"
#include "graphics/timage.h"

namespace graphics {

// Writes pixels [from, from + count) of the row into out. Returns false when
// the row's offset or runs do not fit the data or the image: such a row is
// left undrawn. Form 4 goes through the image's row cache.
bool DecodeRowSegment(const TImage& image, const TBlendTables& tables, int32_t row, int32_t from,
                      int32_t count, uint32_t* out);

// Form 1: the whole row as the file stores it, for reading a file back: the
// palette colours with straight B, G, R, A coverage (0, or nibble * 16 + 15)
// with alpha, B, G, R, 0 without. False when the row is corrupt.
bool DecodeStoredNibbleRow(const TImage& image, int32_t row, uint32_t* out);

// Forms 1 to 3: clears opaque[t] for every tile t of the row holding a pixel
// that is not opaque, and transparent[t] for one that is not transparent,
// walking runs rather than pixels. False when the row is corrupt.
bool ClassifyRowTiles(const TImage& image, const TBlendTables& tables, int32_t row, uint8_t* opaque,
                      uint8_t* transparent);

// Form 4: the whole decoded row from the cache (decoding it on a miss into the
// next entry, round robin), or nullptr when the row is corrupt.
const uint32_t* CachedPaletteDeltaRow(const TImage& image, int32_t row);

// Decodes one form-4 row of width pixels into out; false when corrupt.
bool DecodePaletteDeltaRow(const TImage& image, int32_t row, uint32_t* out);

// Form 3 with alpha: converts every stored 4-byte pixel of every row in place
// into the premultiplied form, once each even when rows share bytes.
void PremultiplyPixelRuns(TImage& image);

}  // namespace graphics
