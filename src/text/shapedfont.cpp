/*
 * Keeps the rendered coverage of glyphs per font, measures and blends shaped text from it, and
 * opens fonts by language and height. Records have to pass through Ensure before Extent or Draw,
 * because those two skip a glyph without stored coverage. Find gives a number that At turns back
 * into a font. A new shaper or family empties the list, so numbers and pointers obtained earlier
 * no longer hold.
 */
#include "text/shapedfont.h"

#include <algorithm>

#include "text/coverageblend.h"

void TShapedFont::Ensure(std::span<const TShapedRecord> records) {
  for (const TShapedRecord& record : records) {
    if (glyphs.contains(record.glyph)) continue;
    // The entry exists before Render fills it, so a glyph whose coverage stays empty, such as a
    // space, is not rendered again.
    platform::TGlyphCoverage& coverage = glyphs[record.glyph];
    face->Render(record.glyph, coverage);
  }
}

TGlyphRect TShapedFont::Extent(std::span<const TShapedRecord> records, int32_t x, int32_t y) const {
  // Starts inverted so that the first glyph with ink sets all four edges.
  TGlyphRect box{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (const TShapedRecord& record : records) {
    const auto found = glyphs.find(record.glyph);
    if (found == glyphs.end() || found->second.coverage.empty()) continue;
    const platform::TGlyphCoverage& g = found->second;
    // g.top counts upwards from the baseline while y grows downwards: a baseline at 100 and a top
    // of 20 put the first row at 80.
    const int32_t left = x + record.x + g.left, top = y + record.y - g.top;
    box = {std::min(box.left, left), std::min(box.top, top), std::max(box.right, left + g.width),
           std::max(box.bottom, top + g.height)};
  }
  return box.Empty() ? TGlyphRect{} : box;
}

void TShapedFont::Draw(const TGlyphTarget& target, const TGlyphRect& clip, int32_t x, int32_t y,
                       std::span<const TShapedRecord> records, uint32_t colour, float opacity,
                       const uint8_t* product) const {
  const bool full = opacity >= 1.0f;
  // Partial opacity becomes a truncated 0 to 255 weight: 0.5 gives 127.
  const glyphs::TCoverageBlend blend{product, colour, full,
                                     full ? 255u : uint32_t(std::clamp(opacity, 0.0f, 1.0f) * 255)};
  // Limiting the clip to the target keeps the pixel pointer below inside the target's rows.
  const TGlyphRect bounds{std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, target.width),
                          std::min(clip.bottom, target.height)};
  for (const TShapedRecord& record : records) {
    const auto found = glyphs.find(record.glyph);
    if (found == glyphs.end() || found->second.coverage.empty()) continue;
    const platform::TGlyphCoverage& g = found->second;
    const int32_t left = x + record.x + g.left, top = y + record.y - g.top;
    const int32_t l = std::max(left, bounds.left), t = std::max(top, bounds.top);
    const int32_t r = std::min(left + g.width, bounds.right), b = std::min(top + g.height, bounds.bottom);
    if (l >= r || t >= b) continue;
    // Skips the clipped part of the coverage: a glyph 10 wide at left -3, with two rows cut off,
    // starts at 2 * 10 + 3 = 23.
    glyphs::BlendCoverageRows(blend, &g.coverage[size_t(t - top) * size_t(g.width) + size_t(l - left)],
                              g.width, target.pixels + ptrdiff_t(t) * target.pitch + l, target.pitch, r - l,
                              b - t);
  }
}

void TShapedFonts::SetFamily(std::string name) {
  if (name == family) return;
  family = std::move(name);
  fonts.clear();
  index.clear();
}

int32_t TShapedFonts::Find(const std::string& language, int32_t pixelHeight) {
  const auto key = std::tuple(language, pixelHeight);
  if (const auto known = index.find(key); known != index.end()) return known->second;
  // A failure is stored as -1 too, so the same key is not tried again until the index is cleared.
  int32_t number = -1;
  if (shaper) {
    if (std::unique_ptr<platform::TShapingFace> face = shaper->OpenFace(language, family, pixelHeight)) {
      number = int32_t(fonts.size());
      fonts.push_back(std::make_unique<TShapedFont>(*shaper, std::move(face)));
    }
  }
  index.emplace(key, number);
  return number;
}

TShapedFont* TShapedFonts::At(int32_t number) {
  return number >= 0 && number < int32_t(fonts.size()) ? fonts[size_t(number)].get() : nullptr;
}

const TShapedFont* TShapedFonts::At(int32_t number) const {
  return number >= 0 && number < int32_t(fonts.size()) ? fonts[size_t(number)].get() : nullptr;
}
