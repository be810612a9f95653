#include "text/textlayout.h"

#include <algorithm>

#include "platform/fonts/textshaper.h"
#include "qelib/codepage.h"

namespace {

using platform::kShapeUnit;

// 1/64 pixels to whole pixels, rounding halves up; a width to the pixels it
// reaches into.
int32_t ToPixels(int64_t units) { return int32_t((units + kShapeUnit / 2) >> 6); }
int32_t ToPixelsCovering(int64_t units) { return int32_t((units + kShapeUnit - 1) >> 6); }

// Spaces a line may end with without counting them: they vanish at a break.
bool IsBreakingSpace(std::string_view cluster) {
  return cluster == " " || cluster == "\t" || cluster == "\xE3\x80\x80";
}

// A grapheme cluster of a shaped paragraph: its bytes, the pen position in
// 1/64 pixels where it starts, and its glyphs.
struct TCluster {
  size_t begin = 0;
  size_t end = 0;
  int64_t pen = 0;
  int32_t firstGlyph = 0;
  int32_t glyphCount = 0;
  bool space = false;
  bool breakAfter = false;
};

// The paragraph's clusters in order, with the glyphs that show each; a
// ligature over several clusters belongs to the first.
std::vector<TCluster> Clusters(std::string_view text, const std::vector<platform::TShapedGlyph>& glyphs,
                               const std::vector<size_t>& ends, const std::vector<size_t>& breaks,
                               int64_t& penEnd) {
  std::vector<TCluster> clusters(ends.size());
  size_t glyph = 0, nextBreak = 0, begin = 0;
  int64_t pen = 0;
  for (size_t k = 0; k < ends.size(); ++k) {
    TCluster& c = clusters[k];
    c.begin = begin;
    c.end = ends[k];
    c.pen = pen;
    c.firstGlyph = int32_t(glyph);
    while (glyph < glyphs.size() && glyphs[glyph].cluster < c.end) pen += glyphs[glyph++].advance;
    c.glyphCount = int32_t(glyph) - c.firstGlyph;
    c.space = IsBreakingSpace(text.substr(c.begin, c.end - c.begin));
    while (nextBreak < breaks.size() && breaks[nextBreak] < c.end) ++nextBreak;
    c.breakAfter = nextBreak < breaks.size() && breaks[nextBreak] == c.end;
    begin = c.end;
  }
  penEnd = pen;
  return clusters;
}

}  // namespace

int32_t TLaidText::ClusterCount() const {
  int32_t count = 0;
  for (const TLaidLine& line : lines) count += int32_t(line.clusters.size());
  return count;
}

int32_t TLaidText::LongestLine() const {
  int32_t longest = 0;
  for (const TLaidLine& line : lines) longest = std::max(longest, line.width);
  return longest;
}

TLaidText TFixedPitchLayout::Lay(std::string_view utf8, int32_t width) {
  std::vector<TTextUnit> units;
  const std::string bytes = qelib::Utf8ToCp932(utf8);
  for (size_t i = 0; i < bytes.size(); ++i) {
    const uint8_t lead = uint8_t(bytes[i]);
    if (lead == '\n') {
      units.push_back(kUnitLineBreak);
    } else if (qelib::IsSjisLeadByte(lead) && i + 1 < bytes.size()) {
      units.push_back(TwoByteUnit(lead, uint8_t(bytes[++i])));
    } else {
      units.push_back(OneByteUnit(lead));
    }
  }
  units.push_back(kUnitEnd);
  // No text takes more lines than it has units.
  grid.Create(std::clamp(width / std::max(1, pitch), 1, TFormattedText::kMaxWidth),
              std::clamp(int32_t(units.size()), 1, TFormattedText::kMaxLines));
  grid.SetText(units);
  grid.Layout(nullptr);
  TLaidText out;
  for (int32_t row = 0; row < grid.LinesUsed(); ++row) {
    TLaidLine& line = out.lines.emplace_back();
    qelib::TString shown;
    for (int32_t column = 0; column < grid.LineLength(row); ++column) {
      const TTextUnit unit = grid.GridUnit(row, column);
      AppendUnitBytes(unit, shown);
      line.clusters.push_back({int32_t(line.glyphs.size()), 1});
      line.glyphs.push_back({unit, column * pitch, 0});
    }
    line.text = qelib::Cp932ToUtf8(shown);
    line.width = grid.LineLength(row) * pitch;
  }
  return out;
}

TLaidText TProportionalLayout::Lay(std::string_view utf8, int32_t width) {
  TLaidText out;
  for (size_t start = 0;;) {
    const size_t end = utf8.find('\n', start);
    LayParagraph(utf8.substr(start, end == std::string_view::npos ? end : end - start), width, out);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

// Fills each line with as many words as fit; a word wider than the line
// alone is cut at the last cluster that fits (at least one per line).
void TProportionalLayout::LayParagraph(std::string_view text, int32_t width, TLaidText& out) {
  if (text.empty()) {
    out.lines.emplace_back();
    return;
  }
  const std::vector<platform::TShapedGlyph> glyphs = face.Shape(text);
  int64_t penEnd = 0;
  const std::vector<TCluster> clusters =
      Clusters(text, glyphs, shaper.GraphemeEnds(text), shaper.LineBreaks(text), penEnd);
  const size_t n = clusters.size();
  const int64_t limit = int64_t(width) * kShapeUnit;
  auto penAt = [&](size_t k) { return k < n ? clusters[k].pen : penEnd; };
  auto trimmed = [&](size_t s, size_t e) {
    while (e > s && clusters[e - 1].space) --e;
    return e;
  };
  for (size_t s = 0; s < n;) {
    size_t e = 0;
    for (size_t candidate = s + 1; candidate <= n; ++candidate) {
      if (!clusters[candidate - 1].breakAfter) continue;
      if (penAt(trimmed(s, candidate)) - penAt(s) > limit) break;
      e = candidate;
    }
    if (e == 0) {
      e = s + 1;
      while (e < n && penAt(e + 1) - penAt(s) <= limit) ++e;
    }
    TLaidLine& line = out.lines.emplace_back();
    const size_t shownEnd = trimmed(s, e);
    line.text = std::string(
        text.substr(clusters[s].begin,
                    (shownEnd > s ? clusters[shownEnd - 1].end : clusters[s].begin) - clusters[s].begin));
    line.width = ToPixelsCovering(penAt(shownEnd) - penAt(s));
    for (size_t k = s; k < e; ++k) {
      const TCluster& c = clusters[k];
      line.clusters.push_back({int32_t(line.glyphs.size()), c.glyphCount});
      int64_t pen = c.pen - penAt(s);
      for (int32_t g = c.firstGlyph; g < c.firstGlyph + c.glyphCount; ++g) {
        const platform::TShapedGlyph& shaped = glyphs[size_t(g)];
        line.glyphs.push_back({shaped.glyph, ToPixels(pen + shaped.xOffset), -ToPixels(shaped.yOffset)});
        pen += shaped.advance;
      }
    }
    s = e;
  }
}
