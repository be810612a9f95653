#pragma once
// The renderer's font slots: each has its parameters and one glyph cache.
// Every slot gets the built-in custom glyphs when it is created.
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "text/fontparameter.h"
#include "text/glyphcache.h"
#include "text/shapedfont.h"

namespace platform {
class TGlyphRasteriser;
}

class TFontSlots {
public:
  // Creates one cache per parameter (at most slotCount; missing parameters
  // are default ones). product is the renderer's product table.
  void Init(platform::TGlyphRasteriser* rasteriser, const uint8_t* product, int32_t slotCount,
            std::span<const TFontParameter> parameters);
  void Release();

  int32_t Count() const { return int32_t(caches.size()); }
  // Null for a slot number out of range.
  GlyphCache* Cache(int32_t slot);
  const GlyphCache* Cache(int32_t slot) const;
  TFontParameter* Parameter(int32_t slot);

  void EnsureString(int32_t slot, std::string_view text);
  bool CellSize(int32_t slot, int32_t& w, int32_t& h) const;
  bool FrameOffset(int32_t slot, int32_t& dx, int32_t& dy) const;
  void RegisterCustomGlyph(int32_t slot, std::string_view code, const TGlyphPicture& picture);
  // Re-creates the slot's cache from its parameter's current fields.
  bool Rebuild(int32_t slot);
  // Gives the slot a new parameter: a new cell size creates its cache anew
  // (characters are rendered again as they are drawn), other changes rebuild
  // it. False for a slot out of range or a parameter that changes nothing.
  bool Change(int32_t slot, const TFontParameter& parameter);

  // The proportional fonts, beside the slots.
  TShapedFonts& Shaped() { return shaped; }
  const TShapedFonts& Shaped() const { return shaped; }
  const uint8_t* Product() const { return product; }

private:
  void RegisterBuiltInGlyphs(GlyphCache& cache);

  void Create(size_t slot);

  platform::TGlyphRasteriser* rasteriser = nullptr;
  const uint8_t* product = nullptr;
  std::vector<TFontParameter> parameters;
  std::vector<GlyphCache> caches;
  TShapedFonts shaped;
};
