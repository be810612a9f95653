#pragma once
// Draws a page whose overlay is in a language other than Japanese: the
// overlay's name and body, laid out in proportional glyphs, where the
// message window puts the page's own text and in its colours. The typing
// effect reveals the overlay's grapheme clusters in step with the page's own
// characters, so both end together.
#include <cstdint>
#include <functional>
#include <string>

class TFramedText;
class TTextDrawSink;
struct TWindowStyle;

// The proportional font's em height and the distance between lines, from
// the window's line height and a text-size factor.
int32_t OverlayFontHeight(const TWindowStyle& style, float scale = 1.0f);
int32_t OverlayLineAdvance(const TWindowStyle& style, float scale = 1.0f);
// The body's width in pixels: the window's columns at its pitch.
int32_t OverlayWidth(const TWindowStyle& style);

// True for the game's own language: empty, "ja" or "ja_..." / "ja-...".
bool IsJapanese(const std::string& language);
// True when the page has an overlay to draw proportionally.
bool DrawsOverlay(const TFramedText& text);

class TOverlayPainter {
public:
  TOverlayPainter(TTextDrawSink& sink, int32_t decoration, float scale = 1.0f)
      : sink(sink), decoration(decoration), scale(scale) {}
  // drawNamePlate (may be empty) is called right before a shown name.
  void Draw(const TFramedText& text, const TWindowStyle& style, uint32_t colour,
            const std::function<void()>& drawNamePlate) const;

private:
  TTextDrawSink& sink;
  int32_t decoration;
  float scale;
};
