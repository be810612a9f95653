#include "text/overlaypainter.h"

#include <algorithm>
#include <cmath>

#include "text/framedtext.h"
#include "text/shapedfont.h"
#include "text/textdrawsink.h"
#include "text/textlayout.h"
#include "text/windowstyle.h"

namespace {

// The em of the proportional font against the window's line height: Latin
// letters at this size read as large as the window's Japanese characters.
constexpr float kEmPerLine = 0.75f;
// A name shown as this draws no name, as in the page's own text.
constexpr const char* kHiddenName = ".";
// Wide enough for any name on one line.
constexpr int32_t kNameWidth = 1 << 16;

// How many of the overlay's clusters show while the page's own text shows
// part of its characters: the same share, all once the page is whole.
int32_t RevealedClusters(const TFramedText& text, int32_t clusters) {
  int64_t shown = 0, total = 0;
  for (int32_t line = 0; line < text.LinesUsed(); ++line) {
    shown += text.RevealedUnits(line);
    total += text.LineLength(line);
  }
  if (total == 0 || shown >= total) return clusters;
  return int32_t(clusters * shown / total);
}

// The first glyphs of a line that show its first clusters.
std::span<const TLaidGlyph> RevealedGlyphs(const TLaidLine& line, int32_t clusters) {
  if (clusters >= int32_t(line.clusters.size())) return line.glyphs;
  if (clusters <= 0) return {};
  return std::span(line.glyphs).first(size_t(line.clusters[size_t(clusters)].firstGlyph));
}

}  // namespace

int32_t OverlayFontHeight(const TWindowStyle& style, float scale) {
  return std::max(1, int32_t(std::lround(style.lineHeight * kEmPerLine * scale)));
}

int32_t OverlayLineAdvance(const TWindowStyle& style, float scale) {
  return std::max(1, int32_t(std::lround(style.lineHeight * scale)));
}

int32_t OverlayWidth(const TWindowStyle& style) { return style.columns * style.pitch; }

bool IsJapanese(const std::string& language) {
  return language.empty() || language == "ja" || language.starts_with("ja_") || language.starts_with("ja-");
}

bool DrawsOverlay(const TFramedText& text) {
  return text.Overlay().has_value() && !IsJapanese(text.Overlay()->language);
}

void TOverlayPainter::Draw(const TFramedText& text, const TWindowStyle& style, uint32_t colour,
                           const std::function<void()>& drawNamePlate) const {
  const TTextOverlay& overlay = *text.Overlay();
  const int32_t height = OverlayFontHeight(style, scale);
  TShapedFont* font = sink.ShapedFont(overlay.language, height);
  if (!font) return;
  TProportionalLayout layout(font->Shaper(), font->Face());
  const int32_t advance = OverlayLineAdvance(style, scale);
  // The baseline of a line: the font's own line centred in the window's.
  const int32_t baseline = (advance - font->Face().LineSpacing()) / 2 + font->Face().Ascent();

  const int32_t width = OverlayWidth(style);
  const TLaidText body = layout.Lay(overlay.body, width);
  const TWindowOffset offset = style.Position(text.Position());
  const int32_t used = std::min(int32_t(body.lines.size()), style.lines);
  const int32_t blockOffset = (text.LayoutOptions() & kCentreBlock) ? advance * (style.lines - used) / 2 : 0;
  int32_t revealed = RevealedClusters(text, body.ClusterCount());
  // Lines past the window's last are cut, as the page's own text is.
  for (size_t line = 0; line < size_t(used) && revealed > 0; ++line) {
    const TLaidLine& laid = body.lines[line];
    const int32_t lineOffset = (text.LayoutOptions() & kCentreLines) ? (width - laid.width) / 2 : 0;
    sink.AddShapedText(style.textX + offset.x + lineOffset,
                       style.textY + offset.y + blockOffset + int32_t(line) * advance + baseline,
                       overlay.language, height, RevealedGlyphs(laid, revealed), colour, decoration);
    revealed -= int32_t(laid.clusters.size());
  }

  // The name shows from the page's first character on, as the page's own.
  if (overlay.name.empty() || overlay.name == kHiddenName || text.DisplayLine(0).empty()) return;
  const TLaidText name = layout.Lay(overlay.name, kNameWidth);
  if (name.lines.empty()) return;
  if (drawNamePlate) drawNamePlate();
  sink.AddShapedText(style.nameCentreX - name.lines[0].width / 2, style.nameY + baseline, overlay.language,
                     height, name.lines[0].glyphs, colour, decoration);
}
