#include "text/messagepainter.h"

#include "config/settings.h"
#include "text/alltext.h"
#include "text/fontparameter.h"
#include "text/framedtext.h"
#include "text/glyphcache.h"
#include "text/overlaypainter.h"
#include "text/textdrawsink.h"
#include "text/windowstyle.h"

namespace {

constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr const char* kHiddenName = ".";

// Division that rounds toward minus infinity, so a pointer left of a line
// never counts as its first column.
int32_t FloorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int32_t TMessagePainter::Decoration() const { return DecorationForSetting(settings.FontDecoration); }

TMessagePainter::TLinePlace TMessagePainter::PlaceLine(const TFramedText& text, const TWindowStyle& style,
                                                       int32_t line) const {
  const TWindowOffset offset = style.Position(text.Position());
  const int32_t options = text.LayoutOptions();
  const int32_t blockOffset =
      (options & kCentreBlock) ? style.lineHeight * (style.lines - text.LinesUsed()) / 2 : 0;
  const int32_t lineOffset =
      (options & kCentreLines) ? style.pitch * (style.columns - text.LineLength(line)) / 2 : 0;
  return {style.textX + offset.x + lineOffset,
          style.textY + offset.y + blockOffset + line * style.lineHeight};
}

// Splits the revealed part of a line into runs inside and outside spans;
// each run starts at its character's column.
void TMessagePainter::DrawLine(const TFramedText& text, const TWindowStyle& style, int32_t line,
                               uint32_t colour) const {
  const int32_t count = text.RevealedUnits(line);
  const int32_t lineStart = text.LineStart(line);
  const TLinePlace place = PlaceLine(text, style, line);
  const int32_t decoration = Decoration();
  qelib::TString run;
  for (int32_t start = 0; start < count;) {
    const bool inSpan = text.SpanAtPosition(lineStart + start) >= 0;
    int32_t end = start;
    run.clear();
    while (end < count && (text.SpanAtPosition(lineStart + end) >= 0) == inSpan) {
      AppendUnitBytes(text.GridUnit(line, end++), run);
    }
    sink.AddDecoratedText(place.x + style.pitch * start, place.y, text.FontSlot(), run, style.pitch,
                          style.lineHeight, inSpan ? kSpanColour : colour, decoration);
    start = end;
  }
}

void TMessagePainter::DrawName(const TFramedText& text, const TWindowStyle& style, uint32_t colour) const {
  const TFormattedText& name = text.Name();
  if (name.LinesUsed() < 1 || text.DisplayLine(0).empty()) return;
  const std::string_view shown = name.DisplayLine(0);
  if (shown != kHiddenName) {
    if (drawNamePlate) drawNamePlate();
    const int32_t x = style.nameCentreX - style.pitch * int32_t(shown.size()) / 2;
    sink.AddDecoratedText(x, style.nameY, text.FontSlot(), shown, style.pitch, style.lineHeight, colour,
                          Decoration());
  }
  const TLinePlace first = PlaceLine(text, style, 0);
  sink.AddDecoratedText(first.x - style.pitch, first.y, text.FontSlot(), OpeningBracket(), style.pitch,
                        style.lineHeight, colour, Decoration());
}

TSpanHit TMessagePainter::HitTest(const TFramedText& text, const TWindowStyle& style) const {
  if (text.Spans().empty() || style.pitch <= 0 || style.lineHeight <= 0) return {};
  int32_t cellWidth = 0, cellHeight = 0;
  if (const GlyphCache* cache = sink.FontCache(text.FontSlot())) cache->CellSize(cellWidth, cellHeight);
  for (int32_t line = 0; line < text.LinesUsed(); ++line) {
    const TLinePlace place = PlaceLine(text, style, line);
    const int32_t dy = pointerY - place.y + (style.lineHeight - cellHeight) / 2;
    if (dy < 0 || dy >= style.lineHeight) continue;
    const int32_t column = FloorDiv(pointerX - place.x + (style.pitch - cellWidth) / 2, style.pitch);
    const int32_t index = text.SpanAt(column, line);
    if (index >= 0) return {&text, index, text.Spans()[size_t(index)].value};
  }
  return {};
}

TSpanHit TMessagePainter::Draw(const TFramedText& text) {
  const TWindowStyle* style = WindowStyle(text.FrameStyle());
  if (!style) return {};
  const uint32_t colour =
      uint32_t(text.AlreadyRead() ? settings.TextColorNormal : settings.TextColorNewText) & kColourMask;
  if (drawUnderText) drawUnderText(text, *style);
  if (DrawsOverlay(text)) {
    TOverlayPainter(sink, Decoration()).Draw(text, *style, colour, drawNamePlate);
  } else {
    for (int32_t line = 0; line < text.LinesUsed(); ++line) DrawLine(text, *style, line, colour);
    DrawName(text, *style, colour);
  }
  if (drawOverText) drawOverText(text, *style);
  return HitTest(text, *style);
}

TSpanHit TMessagePainter::DrawAll(TAllText& all) {
  TSpanHit hit;
  for (int32_t i = all.Count() - 1; i >= 0; --i) {
    const TSpanHit found = Draw(*all.At(i));
    if (found.Found()) hit = found;
  }
  return hit;
}

TSpanHit TMessagePainter::Find(TAllText& all) const {
  TSpanHit hit;
  for (int32_t i = all.Count() - 1; i >= 0; --i) {
    const TFramedText& text = *all.At(i);
    const TWindowStyle* style = WindowStyle(text.FrameStyle());
    if (!style) continue;
    const TSpanHit found = HitTest(text, *style);
    if (found.Found()) hit = found;
  }
  return hit;
}
