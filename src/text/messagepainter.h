#pragma once
// Adds the text of message pages to the draw list: the revealed lines in the
// colour of their read state, clickable spans in their own colour, the
// speaker's name with its plate, and the opening bracket of a named message.
// It also finds the span under the pointer. At a larger text size the page is
// re-wrapped into fewer columns and its window grows upward.
#include <cstdint>
#include <functional>

#include "config/cursorkind.h"
#include "text/readingstyle.h"

class TAllText;
class TFormattedText;
class TFramedText;
class TSettings;
class TTextDrawSink;
struct TWindowStyle;

// The colour of text inside a span (0xRRGGBB).
constexpr uint32_t kSpanColour = 0x40FFFF;
// The cursor shown while the pointer is over a span.
constexpr TCursorKind kLinkCursor = TCursorKind::Pointer1;

// Where a page's text goes at the reader's text size, in design units.
struct TPageGeometry {
  const TFormattedText* lines = nullptr;  // the page, or the page re-wrapped
  int32_t columns = 0;
  int32_t pitch = 0;
  int32_t lineHeight = 0;
  int32_t textX = 0;  // the first line's left and top
  int32_t textY = 0;
  int32_t areaHeight = 0;  // the text area, at least the style's lines
  int32_t nameY = 0;
  // How far the window's top (with the name) rose above the style's, and
  // how much taller the name's line got.
  int32_t rise = 0;
  int32_t nameGrowth = 0;
  int32_t fontSlot = 0;
};

struct TSpanHit {
  const TFramedText* text = nullptr;
  int32_t index = -1;
  int32_t value = -1;
  bool Found() const { return index >= 0; }
};

class TMessagePainter {
public:
  TMessagePainter(TTextDrawSink& sink, const TSettings& settings) : sink(sink), settings(settings) {}

  // The pointer in design units; a pointer outside the window finds nothing.
  void SetPointer(int32_t x, int32_t y) {
    pointerX = x;
    pointerY = y;
  }
  // Called right before a name is drawn, to add the name plate.
  using TNamePlate = std::function<void(const TWindowStyle&, const TPageGeometry&)>;
  void SetNamePlate(TNamePlate draw) { drawNamePlate = std::move(draw); }
  // Called for each page before its text (the window's frame goes under
  // it) and after it (the marks go over it).
  using TWindowPiece = std::function<void(const TFramedText&, const TWindowStyle&, const TPageGeometry&)>;
  void SetWindowPieces(TWindowPiece underText, TWindowPiece overText) {
    drawUnderText = std::move(underText);
    drawOverText = std::move(overText);
  }

  // Adds one page; returns the span under the pointer, if any. A text
  // without a window style draws nothing.
  TSpanHit Draw(const TFramedText& text);
  // Every page of the list, oldest first; the newest page under the pointer
  // wins.
  TSpanHit DrawAll(TAllText& all);
  // The span under the pointer, as DrawAll finds it, without drawing.
  TSpanHit Find(TAllText& all) const;

  // The cursor for what the pointer is over.
  static TCursorKind CursorFor(const TSpanHit& hit) {
    return hit.Found() ? kLinkCursor : TCursorKind::Normal;
  }

  // The page's geometry at the settings' text size; a re-wrapped page is
  // laid out into rewrapped, which must outlive the result.
  TPageGeometry Arrange(const TFramedText& text, const TWindowStyle& style, TFormattedText& rewrapped) const;

private:
  struct TLinePlace {
    int32_t x;
    int32_t y;
  };
  TLinePlace PlaceLine(const TFramedText& text, const TPageGeometry& page, int32_t line) const;
  void DrawLine(const TFramedText& text, const TPageGeometry& page, int32_t line, uint32_t colour) const;
  void DrawName(const TFramedText& text, const TWindowStyle& style, const TPageGeometry& page,
                uint32_t colour) const;
  TSpanHit HitTest(const TFramedText& text, const TPageGeometry& page) const;
  TSpanHit HitTest(const TFramedText& text, const TWindowStyle& style) const;
  int32_t Decoration() const;
  TReadingStyle Reading() const { return TReadingStyle(settings); }

  TTextDrawSink& sink;
  const TSettings& settings;
  TNamePlate drawNamePlate;
  TWindowPiece drawUnderText;
  TWindowPiece drawOverText;
  int32_t pointerX = -1;
  int32_t pointerY = -1;
};
