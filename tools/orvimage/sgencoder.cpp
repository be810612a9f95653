/*
 * Turns pictures into image chunks and joins chunks into a file. RgbChunk checks the picture,
 * hands it to the coder for the requested coding and puts a header before the coded bytes. The two
 * run codings share SplitRuns, which finds the runs, and PutRunHeader, which writes their lengths;
 * both work one row at a time, so no run crosses a row end. Sizes and offsets known only later are
 * reserved first and patched with SetU32.
 */
#include "orvimage/sgencoder.h"

#include <algorithm>
#include <string>

#include "graphics/pixel.h"
#include "graphics/sgformat.h"

namespace orvimage {
namespace {

// The control byte has two flag bits, leaving 6 bits for a short length and 14 for a long one with
// its second byte.
constexpr size_t kMaxShortRun = 63;
constexpr size_t kMaxLongRun = 16383;
constexpr uint8_t kRunRepeat = 0x80;
constexpr uint8_t kRunLong = 0x40;

uint8_t Channel(uint32_t pixel, int index) { return uint8_t(pixel >> (8 * index)); }

// Appends a run control byte (and its second length byte when long).
void PutRunHeader(std::vector<uint8_t>& out, size_t length, bool repeat) {
  const uint8_t flag = repeat ? kRunRepeat : 0;
  if (length <= kMaxShortRun) {
    out.push_back(uint8_t(flag | length));
  } else {
    // The high length bits come first, unlike the little-endian fields elsewhere: a repeat of 300
    // is written as 0xC1, 0x2C.
    out.push_back(uint8_t(flag | kRunLong | (length >> 8)));
    out.push_back(uint8_t(length & 0xFF));
  }
}

// Splits [0, n) into repeat runs (of at least two equal items) and literal
// stretches, each at most kMaxLongRun long; emit(start, length, repeat).
template <class Equal, class Emit>
void SplitRuns(size_t n, Equal&& equal, Emit&& emit) {
  // For items A A B C C this emits a repeat of 2, a literal of 1 and a repeat of 2. With n of 0 it
  // emits nothing.
  size_t i = 0;
  while (i < n) {
    size_t same = 1;
    while (i + same < n && same < kMaxLongRun && equal(i, i + same)) ++same;
    if (same >= 2) {
      emit(i, same, true);
      i += same;
      continue;
    }
    size_t literal = 1;
    // Ends the literal where the next two items are equal, leaving them for a repeat run.
    while (i + literal < n && literal < kMaxLongRun &&
           !(i + literal + 1 < n && equal(i + literal, i + literal + 1))) {
      ++literal;
    }
    emit(i, literal, false);
    i += literal;
  }
}

void CheckSize(const TPixelPlane& image) {
  // Negative sizes are tested first, because the casts to unsigned would otherwise turn them into
  // large values.
  if (image.width < 0 || image.height < 0 || uint32_t(image.width) > kMaxDimension ||
      uint32_t(image.height) > kMaxDimension) {
    throw TEncodeError("picture of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                       " pixels is larger than 65535 x 65535");
  }
  // The run coders find each row by multiplying by the width and do no bounds checks, so the pixel
  // count has to match before they run.
  if (image.pixels.size() != size_t(image.width) * size_t(image.height)) {
    throw TEncodeError("picture pixel count does not match its size");
  }
}

}  // namespace

void PutU16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(uint8_t(value));
  out.push_back(uint8_t(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// Overwrites four bytes that must already exist; it never grows the vector.
void SetU32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[at + size_t(i)] = uint8_t(value >> (8 * i));
}

std::vector<uint8_t> EncodeRaw(const TPixelPlane& image) {
  const int bytes = image.alpha ? 4 : 3;
  std::vector<uint8_t> out;
  out.reserve(image.pixels.size() * size_t(bytes));
  for (uint32_t p : image.pixels) {
    for (int c = 0; c < bytes; ++c) out.push_back(Channel(p, c));
  }
  return out;
}

std::vector<uint8_t> EncodePlanarRuns(const TPixelPlane& image) {
  const int planes = image.alpha ? 4 : 3;
  const size_t w = size_t(image.width);
  std::vector<uint8_t> out;
  // Holds one channel of one row and is refilled for each. The output has a row's B runs, then G,
  // R and, with alpha, A, before the next row starts.
  std::vector<uint8_t> plane(w);
  for (int32_t y = 0; y < image.height; ++y) {
    const uint32_t* row = &image.pixels[size_t(y) * w];
    for (int c = 0; c < planes; ++c) {
      for (size_t x = 0; x < w; ++x) plane[x] = Channel(row[x], c);
      SplitRuns(
          w, [&](size_t a, size_t b) { return plane[a] == plane[b]; },
          [&](size_t start, size_t length, bool repeat) {
            PutRunHeader(out, length, repeat);
            if (repeat) {
              out.push_back(plane[start]);
            } else {
              out.insert(out.end(), plane.begin() + std::ptrdiff_t(start),
                         plane.begin() + std::ptrdiff_t(start + length));
            }
          });
    }
  }
  return out;
}

std::vector<uint8_t> EncodePixelRuns(const TPixelPlane& image) {
  const int bytes = image.alpha ? 4 : 3;
  const size_t w = size_t(image.width), h = size_t(image.height);
  // The rows are preceded by a table of one 32-bit offset each, counted from the end of the table.
  std::vector<uint8_t> out(h * 4, 0);
  // Opaque pictures write only three bytes per pixel, so they compare under the colour mask
  // instead of all 32 bits.
  const uint32_t mask = image.alpha ? 0xFFFFFFFFu : graphics::kColourMask;
  for (size_t y = 0; y < h; ++y) {
    SetU32(out, y * 4, uint32_t(out.size() - h * 4));
    const uint32_t* row = &image.pixels[y * w];
    SplitRuns(
        w, [&](size_t a, size_t b) { return ((row[a] ^ row[b]) & mask) == 0; },
        [&](size_t start, size_t length, bool repeat) {
          PutRunHeader(out, length, repeat);
          // A repeat run stores its pixel once, a literal run all of its pixels.
          for (size_t i = start; i < start + (repeat ? 1 : length); ++i) {
            for (int c = 0; c < bytes; ++c) out.push_back(Channel(row[i], c));
          }
        });
  }
  return out;
}

std::vector<uint8_t> RgbChunk(const TPixelPlane& image, int32_t coding, const TPlacement& placement) {
  CheckSize(image);
  std::vector<uint8_t> data;
  switch (coding) {
    case kCodingRaw:
      data = EncodeRaw(image);
      break;
    case kCodingPlanarRuns:
      data = EncodePlanarRuns(image);
      break;
    case kCodingNibblePalette:
      data = EncodeNibblePalette(image);
      break;
    case kCodingPixelRuns:
      data = EncodePixelRuns(image);
      break;
    case kCodingPaletteDelta:
      data = EncodePaletteDelta(image);
      break;
    default:
      throw TEncodeError("unknown pixel coding " + std::to_string(coding));
  }
  // Only a canvas with both sides 0 is replaced by the picture's size. The position is written as
  // given in either case.
  const bool ownCanvas = placement.canvasWidth == 0 && placement.canvasHeight == 0;
  std::vector<uint8_t> out;
  PutU32(out, graphics::kRgbChunkTag);
  PutU32(out, uint32_t(graphics::kRgbHeaderSize + data.size()));
  PutU32(out, uint32_t(graphics::kRgbHeaderSize));
  PutU32(out, uint32_t(data.size()));
  PutU16(out, uint32_t(coding));
  PutU16(out, 0);
  PutU16(out, uint32_t(ownCanvas ? image.width : placement.canvasWidth));
  PutU16(out, uint32_t(ownCanvas ? image.height : placement.canvasHeight));
  // PutU16 keeps the low 16 bits, so a negative position is stored in two's complement: -5 becomes
  // 0xFFFB.
  PutU16(out, uint32_t(placement.x));
  PutU16(out, uint32_t(placement.y));
  PutU16(out, uint32_t(image.width));
  PutU16(out, uint32_t(image.height));
  PutU16(out, 0);
  // Coding 4 is opaque only; its encoder has checked that it may drop alpha.
  PutU16(out, image.alpha && coding != kCodingPaletteDelta ? 32 : 24);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}

std::vector<uint8_t> ImageFile(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> out;
  PutU32(out, graphics::kImageFileMagic);
  // Holds the place of the total file size, which is patched in once all chunks are appended and
  // counts these eight header bytes too.
  PutU32(out, 0);
  for (const std::vector<uint8_t>& chunk : chunks) out.insert(out.end(), chunk.begin(), chunk.end());
  SetU32(out, 4, uint32_t(out.size()));
  return out;
}

}  // namespace orvimage
