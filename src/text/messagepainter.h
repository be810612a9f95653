#pragma once
// Adds the text of message pages to the draw list: the revealed lines in the
// colour of their read state, clickable spans in their own colour, the
// speaker's name with its plate, and the opening bracket of a named message.
// It also finds the span under the pointer.
#include <cstdint>
#include <functional>

#include "config/cursorkind.h"

class TAllText;
class TFramedText;
class TSettings;
class TTextDrawSink;
struct TWindowStyle;

// The colour of text inside a span (0xRRGGBB).
constexpr uint32_t kSpanColour = 0x40FFFF;
// The cursor shown while the pointer is over a span.
constexpr TCursorKind kLinkCursor = TCursorKind::Pointer1;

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
  void SetNamePlate(std::function<void()> draw) { drawNamePlate = std::move(draw); }
  // Called for each page before its text (the window's frame goes under
  // it) and after it (the marks go over it).
  using TWindowPiece = std::function<void(const TFramedText&, const TWindowStyle&)>;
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

private:
  struct TLinePlace {
    int32_t x;
    int32_t y;
  };
  TLinePlace PlaceLine(const TFramedText& text, const TWindowStyle& style, int32_t line) const;
  void DrawLine(const TFramedText& text, const TWindowStyle& style, int32_t line, uint32_t colour) const;
  void DrawName(const TFramedText& text, const TWindowStyle& style, uint32_t colour) const;
  TSpanHit HitTest(const TFramedText& text, const TWindowStyle& style) const;
  int32_t Decoration() const;

  TTextDrawSink& sink;
  const TSettings& settings;
  std::function<void()> drawNamePlate;
  TWindowPiece drawUnderText;
  TWindowPiece drawOverText;
  int32_t pointerX = -1;
  int32_t pointerY = -1;
};
