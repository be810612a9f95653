// Measuring and drawing strings from a glyph cache.
#include <algorithm>
#include <cmath>

#include "text/coverageblend.h"
#include "text/glyphcache.h"
#include "text/glyphcode.h"

namespace {

// Bound for 64-bit layout sums before they are narrowed to int32_t, and the start value of the
// search for a string's box.
constexpr int64_t kFarAway = int64_t(1) << 30;

// Calls visit(character, left, top) for every character of the string that
// ends after fromByte, left and top relative to the string's origin, and
// returns the number of lines. Lines end at "\n".
template <class Visit>
int64_t WalkString(std::string_view text, int64_t pitch, int64_t lineHeight, Visit&& visit,
                   size_t fromByte = 0) {
  text = UntilZero(text);
  if (text.empty()) return 0;
  int64_t advance = 0, top = 0, lines = 1;
  for (size_t pos = 0; pos < text.size();) {
    const TGlyphChar c = ReadGlyphChar(text, pos);
    pos += size_t(c.length);
    // pos already stands behind the character, so its end decides. With fromByte 3 and a pair in
    // bytes 2 and 3, the end is 4 and the pair is visited; characters before it are not, but still
    // move the pen.
    const bool visited = pos > fromByte;
    // The test for wide is needed: lead 0x80 with trail 0x0A also packs to index 10 but is no line
    // end.
    if (!c.wide && c.index == '\n') {
      advance = 0;
      top += lineHeight;
      ++lines;
      continue;
    }
    if (visited) visit(c, advance, top);
    // An odd pitch loses its half pixel on each half-width character: at pitch 25, two of them
    // advance 24.
    advance += c.wide ? pitch : pitch / 2;
  }
  return lines;
}

}  // namespace

void GlyphCache::Measure(std::string_view text, int32_t pitch, int32_t lineHeight, bool framePlane,
                         int32_t& width, int32_t& height) const {
  int64_t reach = 0;
  const int64_t lines =
      WalkString(text, pitch, lineHeight, [&](const TGlyphChar& c, int64_t advance, int64_t) {
        // A character reaches as far as its cell, not its pitch: two wide ones with w 24 and pitch
        // 26 give 26 + 24 = 50. Line feeds are not visited, so a trailing one adds a line but no
        // width.
        reach = std::max(reach, advance + (c.wide ? w : w / 2));
      });
  const int64_t extra = framePlane ? radius : 0;
  width = int32_t(std::clamp<int64_t>(reach + extra, -kFarAway, kFarAway));
  height = int32_t(std::clamp<int64_t>(lines * lineHeight + extra, -kFarAway, kFarAway));
}

TGlyphRect GlyphCache::Extent(std::string_view text, int32_t x, int32_t y, int32_t pitch, int32_t lineHeight,
                              bool framePlane, size_t fromByte) const {
  const int64_t cellWidth = framePlane ? frameWidth : w, cellHeight = framePlane ? frameHeight : h;
  int64_t left = kFarAway, top = kFarAway, right = -kFarAway, bottom = -kFarAway;
  WalkString(
      text, pitch, lineHeight,
      [&](const TGlyphChar& c, int64_t advance, int64_t line) {
        const int64_t cx = x + advance, cy = y + line;
        left = std::min(left, cx);
        top = std::min(top, cy);
        right = std::max(right, cx + (c.wide ? cellWidth : cellWidth / 2));
        bottom = std::max(bottom, cy + cellHeight);
      },
      fromByte);
  // Without a visited character, as in an empty string or one of line feeds only, the start values
  // are still inverted and the box is empty.
  if (left >= right || top >= bottom) return {};
  auto clamp = [](int64_t v) { return int32_t(std::clamp(v, -kFarAway, kFarAway)); };
  return {clamp(left), clamp(top), clamp(right), clamp(bottom)};
}

void GlyphCache::DrawString(const TGlyphTarget& target, const TGlyphRect& clip, int32_t x, int32_t y,
                            std::string_view text, uint32_t colour, float opacity, int32_t pitch,
                            int32_t lineHeight, bool framePlane) const {
  if (target.pixels == nullptr || product == nullptr || codeMap.empty()) return;
  // A NaN would pass through the clamp below, and converting it to an integer is undefined.
  if (opacity == 0.0f || std::isnan(opacity)) return;
  const bool full = opacity == 1.0f;
  const uint32_t q = uint32_t(std::clamp(opacity * 255.0f, 0.0f, 255.0f));
  const int64_t clipLeft = std::max(0, clip.left), clipTop = std::max(0, clip.top);
  const int64_t clipRight = std::min(target.width, clip.right);
  const int64_t clipBottom = std::min(target.height, clip.bottom);
  if (clipLeft >= clipRight || clipTop >= clipBottom) return;
  const int32_t cellWidth = framePlane ? frameWidth : w;
  const glyphs::TCoverageBlend blend{product, colour, full, q};

  WalkString(text, pitch, lineHeight, [&](const TGlyphChar& c, int64_t advance, int64_t line) {
    // kNoGlyph is -1, which would turn into a huge index into the code map. The character still
    // takes its advance.
    if (c.index == kNoGlyph) return;
    const uint16_t entry = codeMap[size_t(c.index)];
    const uint8_t* cell = Cell(entry, framePlane);
    if (cell == nullptr) return;
    const TInkRows ink = InkOf(entry, framePlane);
    const int64_t cx = x + advance, cy = y + line;
    // A half-width glyph occupies only the left half of its cell. For a cell at cx -4 with the
    // clip starting at 0, x0 is 0 and reading starts at cell column 4.
    const int64_t x0 = std::max(cx, clipLeft),
                  x1 = std::min(cx + (c.wide ? cellWidth : cellWidth / 2), clipRight);
    const int64_t y0 = std::max(cy + ink.top, clipTop), y1 = std::min(cy + ink.bottom, clipBottom);
    if (x0 >= x1 || y0 >= y1) return;
    glyphs::BlendCoverageRows(blend, cell + (y0 - cy) * cellWidth + (x0 - cx), cellWidth,
                              target.pixels + y0 * target.pitch + x0, target.pitch, int32_t(x1 - x0),
                              int32_t(y1 - y0));
  });
}
