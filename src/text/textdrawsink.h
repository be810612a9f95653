#pragma once
// Where message text is drawn and measured. The renderer implements it; text
// comes before the renderer in the build, so it draws through this view.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

class GlyphCache;
class TShapedFont;
struct TLaidGlyph;

class TTextDrawSink {
public:
  virtual ~TTextDrawSink() = default;
  // Ensures the string in the slot's cache and adds it with its decoration
  // (none, shadow or frame); positions, pitch and line height in design
  // units; colour 0x00RRGGBB.
  virtual void AddDecoratedText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
                                int32_t lineHeight, uint32_t colour, int32_t decoration) = 0;
  // The glyph cache of a font slot, for ensuring and measuring; null for a
  // slot that does not exist.
  virtual GlyphCache* FontCache(int32_t slot) = 0;
  // The proportional font of a language at a pixel height in design units,
  // for laying text out; null when the sink has none.
  virtual TShapedFont* ShapedFont(const std::string& /*language*/, int32_t /*pixelHeight*/) {
    return nullptr;
  }
  // Adds glyphs laid out in that font with their pen at (x, baseline), with
  // the decoration; colour 0x00RRGGBB.
  virtual void AddShapedText(int32_t /*x*/, int32_t /*baseline*/, const std::string& /*language*/,
                             int32_t /*pixelHeight*/, std::span<const TLaidGlyph> /*glyphs*/,
                             uint32_t /*colour*/, int32_t /*decoration*/) {}
};
