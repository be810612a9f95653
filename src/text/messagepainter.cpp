/*
 * Turns message pages into draw-list entries and finds the span under the pointer from the same
 * geometry. Draw gets a page geometry from Arrange, then calls the under-text piece, draws either
 * the overlay or the page's own lines and name, calls the over-text piece, and ends with the hit
 * test. PlaceLine gives each line's origin to both drawing and hit testing, so a span is found
 * where its line was placed. Find repeats the arranging and testing without drawing. The pointer
 * and the drawing callbacks are state on the painter, so set them before the pass that should use
 * them.
 */
#include "text/messagepainter.h"

#include <algorithm>

#include "config/settings.h"
#include "text/alltext.h"
#include "text/fontparameter.h"
#include "text/framedtext.h"
#include "text/glyphcache.h"
#include "text/overlaypainter.h"
#include "text/textdrawsink.h"
#include "text/windowstyle.h"

namespace {

// Keeps the low 24 bits of a colour setting, so 0xFF102030 becomes 0x102030.
constexpr uint32_t kColourMask = 0xFFFFFF;
constexpr const char* kHiddenName = ".";
// The least distance of a grown window's name from the top of the screen,
// and of a long name from its left edge.
constexpr int32_t kWindowTopMargin = 16;
constexpr int32_t kNameMargin = 8;

// Division that rounds toward minus infinity, so a pointer left of a line
// never counts as its first column.
int32_t FloorDiv(int32_t a, int32_t b) {
  const int32_t q = a / b;
  // C++ division truncates toward zero: -5 / 20 gives 0 with a remainder, and the signs differ, so
  // the result becomes -1. An exact -20 / 20 stays -1.
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

int32_t TMessagePainter::Decoration() const {
  return Reading().Decoration(DecorationForSetting(settings.FontDecoration));
}

TPageGeometry TMessagePainter::Arrange(const TFramedText& text, const TWindowStyle& style,
                                       TFormattedText& rewrapped) const {
  const TWindowOffset offset = style.Position(text.Position());
  TPageGeometry page{.lines = &text,
                     .columns = style.columns,
                     .pitch = style.pitch,
                     .lineHeight = style.lineHeight,
                     .textX = style.textX + offset.x,
                     .textY = style.textY + offset.y,
                     .areaHeight = style.lines * style.lineHeight,
                     .nameY = style.nameY,
                     .fontSlot = Reading().FontSlot(text.FontSlot())};
  const TTextScale scale = Reading().Scale();
  // At the default scale lines stays on the page itself, rewrapped is left untouched, and rise and
  // nameGrowth keep their 0.
  if (scale.IsDefault()) return page;
  page.pitch = scale.Scale(style.pitch);
  page.lineHeight = scale.Scale(style.lineHeight);
  page.columns = scale.Columns(style.columns, style.pitch);
  page.nameGrowth = page.lineHeight - style.lineHeight;
  // The window may rise until the name's line nears the top of the screen;
  // lines beyond that are not shown.
  const int32_t room = page.areaHeight + page.nameY - page.nameGrowth - kWindowTopMargin;
  // With 4 style lines of 24 scaled to 36 and nameY 400, room is 96 + 400 - 12 - 16 = 468, which
  // gives 13 lines before the upper clamp. The lower clamp keeps one line even when there is no
  // room.
  const int32_t lines = std::clamp(room / page.lineHeight, 1, TFormattedText::kMaxLines);
  // The grid is created again only when its size differs, so a caller may pass the same object
  // repeatedly.
  if (rewrapped.Width() != page.columns || rewrapped.Lines() != lines) rewrapped.Create(page.columns, lines);
  rewrapped.SetText(text.Source());
  rewrapped.Layout(text.Variables());
  // Carries the typing effect's progress over to the re-wrapped copy.
  rewrapped.Reveal(text.RevealedCount());
  page.lines = &rewrapped;
  // The window grows only by what the used lines overflow. Five lines of 36 need 180 against an
  // area of 96, so extra is 84: the area gains 84 and textY loses 84, which keeps the bottom edge
  // in place. With nameGrowth 12 the name rises by 96. Shorter text gives 0, so the area never
  // shrinks below the style's.
  const int32_t extra = std::max(0, rewrapped.LinesUsed() * page.lineHeight - page.areaHeight);
  page.areaHeight += extra;
  page.textY -= extra;
  page.rise = extra + page.nameGrowth;
  page.nameY -= page.rise;
  return page;
}

TMessagePainter::TLinePlace TMessagePainter::PlaceLine(const TFramedText& text, const TPageGeometry& page,
                                                       int32_t line) const {
  const int32_t options = text.LayoutOptions();
  const TFormattedText& lines = *page.lines;
  // Two lines of 24 in an area of 96 start (96 - 48) / 2 = 24 lower.
  const int32_t blockOffset =
      (options & kCentreBlock) ? (page.areaHeight - page.lineHeight * lines.LinesUsed()) / 2 : 0;
  // Uses the line's whole length, not its revealed part, so a centred line does not shift while it
  // is being typed out. With pitch 10, 14 characters in 20 columns start 30 to the right.
  const int32_t lineOffset =
      (options & kCentreLines) ? page.pitch * (page.columns - lines.LineLength(line)) / 2 : 0;
  return {page.textX + lineOffset, page.textY + blockOffset + line * page.lineHeight};
}

// Splits the revealed part of a line into runs inside and outside spans;
// each run starts at its character's column.
void TMessagePainter::DrawLine(const TFramedText& text, const TPageGeometry& page, int32_t line,
                               uint32_t colour) const {
  const TFormattedText& lines = *page.lines;
  const int32_t count = lines.RevealedUnits(line);
  const int32_t lineStart = lines.LineStart(line);
  const TLinePlace place = PlaceLine(text, page, line);
  const int32_t decoration = Decoration();
  qelib::TString run;
  for (int32_t start = 0; start < count;) {
    // Spans are looked up on the page by text position rather than by grid cell, which lets the
    // same lookup serve lines taken from the re-wrapped copy.
    const bool inSpan = text.SpanAtPosition(lineStart + start) >= 0;
    int32_t end = start;
    run.clear();
    // The first unit always matches inSpan, so each run takes at least one unit and the outer loop
    // advances. Only inside against outside is compared, so two touching spans form one run.
    while (end < count && (text.SpanAtPosition(lineStart + end) >= 0) == inSpan) {
      AppendUnitBytes(lines.GridUnit(line, end++), run);
    }
    sink.AddDecoratedText(place.x + page.pitch * start, place.y, page.fontSlot, run, page.pitch,
                          page.lineHeight, inSpan ? kSpanColour : colour, decoration);
    start = end;
  }
}

void TMessagePainter::DrawName(const TFramedText& text, const TWindowStyle& style, const TPageGeometry& page,
                               uint32_t colour) const {
  const TFormattedText& name = text.Name();
  // Nothing is drawn, not even the bracket, without a name or before the page's first line shows
  // something.
  if (name.LinesUsed() < 1 || text.DisplayLine(0).empty()) return;
  const std::string_view shown = name.DisplayLine(0);
  // A hidden name skips the plate and the name but still gets the opening bracket below.
  if (shown != kHiddenName) {
    if (drawNamePlate) drawNamePlate(style, page);
    // The name ends at the style's name position, or starts at the margin
    // when it is too long for that.
    const int32_t x = std::max(kNameMargin, style.nameCentreX - page.pitch * int32_t(shown.size()) / 2);
    // With nameCentreX 100 and pitch 10, a name of 8 bytes starts at 60; one of 24 bytes would
    // start at -20 and is moved to the margin at 8.
    sink.AddDecoratedText(x, page.nameY, page.fontSlot, shown, page.pitch, page.lineHeight, colour,
                          Decoration());
  }
  // The bracket hangs one pitch left of the first line and follows its centring, so it takes no
  // column from the text.
  const TLinePlace first = PlaceLine(text, page, 0);
  sink.AddDecoratedText(first.x - page.pitch, first.y, page.fontSlot, OpeningBracket(), page.pitch,
                        page.lineHeight, colour, Decoration());
}

TSpanHit TMessagePainter::HitTest(const TFramedText& text, const TPageGeometry& page) const {
  // The pitch check also protects the column division below from a zero divisor.
  if (text.Spans().empty() || page.pitch <= 0 || page.lineHeight <= 0) return {};
  const TFormattedText& lines = *page.lines;
  int32_t cellWidth = 0, cellHeight = 0;
  if (const GlyphCache* cache = sink.FontCache(page.fontSlot)) cache->CellSize(cellWidth, cellHeight);
  for (int32_t line = 0; line < lines.LinesUsed(); ++line) {
    const TLinePlace place = PlaceLine(text, page, line);
    // Centres the line's hit band on the glyph cell. With a line height of 30 and a cell of 24,
    // the band runs from 3 above the line's top to 27 below it.
    const int32_t dy = pointerY - place.y + (page.lineHeight - cellHeight) / 2;
    if (dy < 0 || dy >= page.lineHeight) continue;
    const int32_t column = FloorDiv(pointerX - place.x + (page.pitch - cellWidth) / 2, page.pitch);
    if (column < 0 || column >= lines.LineLength(line)) continue;
    const int32_t index = text.SpanAtPosition(lines.LineStart(line) + column);
    if (index >= 0) return {&text, index, text.Spans()[size_t(index)].value};
  }
  return {};
}

TSpanHit TMessagePainter::HitTest(const TFramedText& text, const TWindowStyle& style) const {
  // The geometry may point into this copy, so it has to live until the hit test returns. The hit
  // itself refers to text, not to the copy.
  TFormattedText rewrapped;
  return HitTest(text, Arrange(text, style, rewrapped));
}

TSpanHit TMessagePainter::Draw(const TFramedText& text) {
  const TWindowStyle* style = WindowStyle(text.FrameStyle());
  if (!style) return {};
  // The read state picks the setting, and high contrast then replaces either colour with white.
  const uint32_t colour = Reading().Colour(
      uint32_t(text.AlreadyRead() ? settings.TextColorNormal : settings.TextColorNewText) & kColourMask);
  // Declared at this level because page.lines may point to it through the last callback and the
  // hit test.
  TFormattedText rewrapped;
  const TPageGeometry page = Arrange(text, *style, rewrapped);
  if (drawUnderText) drawUnderText(text, *style, page);
  if (DrawsOverlay(text)) {
    // The overlay painter draws both body and name, so DrawLine and DrawName are skipped. The
    // lambda supplies the style and page that the plate callback needs.
    TOverlayPainter(sink, Decoration(), Reading().Scale().Factor()).Draw(text, *style, colour, [&] {
      if (drawNamePlate) drawNamePlate(*style, page);
    });
  } else {
    for (int32_t line = 0; line < page.lines->LinesUsed(); ++line) DrawLine(text, page, line, colour);
    DrawName(text, *style, page, colour);
  }
  if (drawOverText) drawOverText(text, *style, page);
  return HitTest(text, page);
}

TSpanHit TMessagePainter::DrawAll(TAllText& all) {
  TSpanHit hit;
  // Runs from the highest index down to 0, so index 0 is drawn last, over the others. A later hit
  // replaces an earlier one, and a miss leaves it alone.
  for (int32_t i = all.Count() - 1; i >= 0; --i) {
    const TSpanHit found = Draw(*all.At(i));
    if (found.Found()) hit = found;
  }
  return hit;
}

TSpanHit TMessagePainter::Find(TAllText& all) const {
  TSpanHit hit;
  // Has to keep DrawAll's order, or overlapping pages would give a different span here.
  for (int32_t i = all.Count() - 1; i >= 0; --i) {
    const TFramedText& text = *all.At(i);
    const TWindowStyle* style = WindowStyle(text.FrameStyle());
    if (!style) continue;
    const TSpanHit found = HitTest(text, *style);
    if (found.Found()) hit = found;
  }
  return hit;
}
