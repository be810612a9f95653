/*
 * Recolours whole images in place, by a brightness ramp or by one table per channel. Both entry
 * points first expand the image and return unless it is then in direct form with pixels. Where the
 * image has alpha, colours are stored multiplied by coverage, so they are divided out, mapped and
 * multiplied back, while the X byte is kept.
 */
#include "graphics/colourtone.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "graphics/imageedit.h"
#include "graphics/pixel.h"

namespace graphics {
namespace {

constexpr int32_t kRampHalf = 128;
constexpr uint32_t kLumaMax = 1785;  // B + 4G + 2R at white
// The weights 1 + 4 + 2 add up to 7, so 1785 / 7 = 255 and the quotient is a valid ramp index.
constexpr uint32_t kLumaDivisor = 7;
constexpr uint32_t kSpeckleOne = 4096;
constexpr uint32_t kSpeckleSeed = 0x4BF89830u;
constexpr uint32_t kSpeckleMultiplier = 5;
constexpr uint32_t kSpeckleIncrement = 1938078367u;
constexpr float kSpeckleScale = 65536.0f;
constexpr int kSpreadPasses = 3;

using TRamp = std::array<uint32_t, 256>;

uint32_t Channel(uint32_t colour, int shift) { return (colour >> shift) & 0xFF; }

// Entries 0 to 127 run from c0 to c1 and 128 to 255 from c1 to c2. The differences are signed so a
// channel can fall as well as rise. With v1 = 128 and v2 = 255, the last entry is 128 + 127 * 127
// / 128 = 254.
TRamp BuildRamp(uint32_t c0, uint32_t c1, uint32_t c2) {
  TRamp ramp{};
  for (int32_t j = 0; j < kRampHalf; ++j) {
    uint32_t a = 0, b = 0;
    for (int shift = 0; shift < 24; shift += 8) {
      const int32_t v0 = int32_t(Channel(c0, shift)), v1 = int32_t(Channel(c1, shift));
      const int32_t v2 = int32_t(Channel(c2, shift));
      a |= uint32_t(uint8_t(v0 + (v1 - v0) * j / kRampHalf)) << shift;
      b |= uint32_t(uint8_t(v1 + (v2 - v1) * j / kRampHalf)) << shift;
    }
    ramp[size_t(j)] = a;
    ramp[size_t(kRampHalf + j)] = b;
  }
  return ramp;
}

// The speckle field of one image: random cells, then spread three times with
// a 3 x 3 kernel (a quarter stays, an eighth to each edge neighbour and a
// sixteenth to each corner neighbour; what leaves the image is lost).
std::vector<uint16_t> SpeckleField(int32_t width, int32_t height, float strength) {
  const size_t w = size_t(width), h = size_t(height);
  std::vector<uint16_t> field(w * h), next(w * h);
  // The threshold sets the share of cells that get a speckle: strength 0.25 gives 16384 of 65536
  // draws.
  const uint32_t threshold = uint32_t(std::clamp(strength * kSpeckleScale, 0.0f, kSpeckleScale));
  // The seed is fixed, so the same size and strength give the same speckles each time.
  uint32_t u = kSpeckleSeed;
  for (uint16_t& cell : field) {
    u = u * kSpeckleMultiplier + kSpeckleIncrement;
    const uint32_t draw = u >> 16;
    // Stretches the accepted draws over 0 to about 4096: at strength 0.25, draw 8192 gives about
    // 2048. Strength must not be zero here.
    const double value = double(draw) / 65535.0 / double(strength) * double(kSpeckleOne);
    cell = draw < threshold ? uint16_t(std::min(value, 65535.0)) : 0;
  }
  auto at = [&](int64_t x, int64_t y) -> uint32_t {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    return field[size_t(y) * w + size_t(x)];
  };
  for (int pass = 0; pass < kSpreadPasses; ++pass) {
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        // Each neighbour is shifted before adding, so small values fade out. A lone 4096 leaves
        // 1024 in place, 512 at each edge and 256 at each corner.
        const uint32_t edges =
            (at(x - 1, y) >> 3) + (at(x + 1, y) >> 3) + (at(x, y - 1) >> 3) + (at(x, y + 1) >> 3);
        const uint32_t corners = (at(x - 1, y - 1) >> 4) + (at(x + 1, y - 1) >> 4) + (at(x - 1, y + 1) >> 4) +
                                 (at(x + 1, y + 1) >> 4);
        next[size_t(y) * w + size_t(x)] =
            uint16_t(std::min<uint32_t>(65535, (at(x, y) >> 2) + edges + corners));
      }
    }
    // Each pass reads only the previous pass's values; after the swap the newest result is in
    // field.
    field.swap(next);
  }
  return field;
}

// Zero coverage returns 0 instead of dividing, and the cap handles a colour above its coverage.
// For c = 64 and coverage 128 the result is 127.
uint32_t Unpremultiply(uint32_t c, uint32_t coverage) {
  return coverage == 0 ? 0 : std::min<uint32_t>(255, c * 255 / coverage);
}

}  // namespace

void ApplyColourTone(TImage& image, const TBlendTables& tables, uint32_t c0, uint32_t c1, uint32_t c2,
                     float strength) {
  ExpandImage(image, tables);
  if (image.form != kFormDirect || image.pixels.empty()) return;
  const TRamp ramp = BuildRamp(c0, c1, c2);
  std::vector<uint16_t> speckle;
  if (strength != 0.0f) speckle = SpeckleField(image.width, image.height, strength);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const uint32_t p = image.pixels[i];
    const uint32_t coverage = image.alpha ? 255 - PixelX(p) : 255;
    uint32_t b = PixelB(p), g = PixelG(p), r = PixelR(p);
    if (image.alpha) {
      b = Unpremultiply(b, coverage);
      g = Unpremultiply(g, coverage);
      r = Unpremultiply(r, coverage);
    }
    uint32_t luma = b + 4 * g + 2 * r;
    // Moves the brightness towards white by the cell's share of 4096: 2048 lifts 785 to 1285. The
    // cap keeps the sum within 1785 and so the index within the ramp.
    if (!speckle.empty())
      luma += (kLumaMax - luma) * std::min<uint32_t>(speckle[i], kSpeckleOne) / kSpeckleOne;
    const uint32_t colour = ramp[luma / kLumaDivisor];
    b = Channel(colour, 0), g = Channel(colour, 8), r = Channel(colour, 16);
    if (image.alpha) {
      b = b * coverage / 255, g = g * coverage / 255, r = r * coverage / 255;
    }
    image.pixels[i] = MakePixel(b, g, r, PixelX(p));
  }
}

void ApplyChannelCurves(TImage& image, const TBlendTables& tables, float gR, float gG, float gB) {
  ExpandImage(image, tables);
  if (image.form != kFormDirect || image.pixels.empty()) return;
  auto curve = [](float g) {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
      // A negative g fills the table from the other end, so -1 maps 0 to 255 and 255 to 0. With g
      // = 2, entry 128 becomes 64.
      const uint8_t v = uint8_t(std::pow(float(i) / 255.0f, std::fabs(g)) * 255.0f);
      table[size_t(g >= 0 ? i : 255 - i)] = v;
    }
    return table;
  };
  const auto cb = curve(gB), cg = curve(gG), cr = curve(gR);
  for (uint32_t& p : image.pixels) {
    const uint32_t ia = PixelX(p);
    // Fully transparent pixels stay as they are: they never draw, and their
    // colour must stay within their (zero) coverage.
    if (image.alpha && ia == kFullyTransparent) continue;
    // Opaque pixels go straight through the table; the skip above keeps a zero coverage out of the
    // division.
    const bool partial = image.alpha && ia != kFullyOpaque;
    const uint32_t coverage = 255 - ia;
    auto apply = [&](uint32_t c, const std::array<uint8_t, 256>& table) {
      if (partial) c = std::min<uint32_t>(255, c * 255 / coverage);
      c = table[c];
      return partial ? c * coverage / 255 : c;
    };
    p = MakePixel(apply(PixelB(p), cb), apply(PixelG(p), cg), apply(PixelR(p), cr), ia);
  }
}

}  // namespace graphics
