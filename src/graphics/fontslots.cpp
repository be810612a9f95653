/*
 * Keeps a parameter record and a glyph cache for each font slot, in two vectors that Init sizes
 * alike. Most later calls find the cache by slot number and do nothing, or return false, when the
 * number is out of range. Edits made through Parameter take effect in the cache only when Rebuild
 * passes them on.
 */
#include "graphics/fontslots.h"

#include <algorithm>

#include "resources/customglyph.h"

void TFontSlots::Init(platform::TGlyphRasteriser* rasteriser, const uint8_t* product, int32_t slotCount,
                      std::span<const TFontParameter> given) {
  // Emptying the vectors first makes the resize below create new caches instead of keeping old
  // ones.
  Release();
  productTable = product;
  const size_t count = size_t(std::max(0, slotCount));
  parameters.assign(count, TFontParameter{});
  // Surplus parameters are ignored; slots without one keep the defaults assigned above.
  std::copy_n(given.begin(), std::min(count, given.size()), parameters.begin());
  caches.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const TFontParameter& p = parameters[i];
    caches[i].Create(rasteriser, product, p.width, p.height, p.strikes, p.decoration, p.capacity, p.faceName);
    RegisterBuiltInGlyphs(caches[i]);
  }
}

void TFontSlots::Release() {
  caches.clear();
  parameters.clear();
}

void TFontSlots::RegisterBuiltInGlyphs(GlyphCache& cache) {
  // The pixels are produced once and live until the program ends, so the pointer passed below
  // stays valid.
  static const std::vector<uint32_t> dollar = resources::DollarGlyphPicture().Pixels();
  cache.RegisterCustomGlyph(resources::kDollarGlyphCode,
                            {resources::kCustomGlyphSize, resources::kCustomGlyphSize, dollar.data()});
}

GlyphCache* TFontSlots::Cache(int32_t slot) {
  return slot >= 0 && slot < Count() ? &caches[size_t(slot)] : nullptr;
}

const GlyphCache* TFontSlots::Cache(int32_t slot) const {
  return slot >= 0 && slot < Count() ? &caches[size_t(slot)] : nullptr;
}

TFontParameter* TFontSlots::Parameter(int32_t slot) {
  return slot >= 0 && slot < Count() ? &parameters[size_t(slot)] : nullptr;
}

void TFontSlots::EnsureString(int32_t slot, std::string_view text) {
  if (GlyphCache* cache = Cache(slot)) cache->EnsureString(text);
}

bool TFontSlots::CellSize(int32_t slot, int32_t& w, int32_t& h) const {
  const GlyphCache* cache = Cache(slot);
  if (!cache) return false;
  cache->CellSize(w, h);
  return true;
}

bool TFontSlots::FrameOffset(int32_t slot, int32_t& dx, int32_t& dy) const {
  const GlyphCache* cache = Cache(slot);
  // Without a cache this returns false and leaves dx and dy untouched.
  return cache && cache->FrameOffset(dx, dy);
}

void TFontSlots::RegisterCustomGlyph(int32_t slot, std::string_view code, const TGlyphPicture& picture) {
  if (GlyphCache* cache = Cache(slot)) cache->RegisterCustomGlyph(code, picture);
}

bool TFontSlots::Rebuild(int32_t slot) {
  GlyphCache* cache = Cache(slot);
  if (!cache) return false;
  const TFontParameter& p = parameters[size_t(slot)];
  // Width and height are not passed, so a cell size edited in the parameter is not applied here.
  cache->Rebuild(p.strikes, p.decoration, p.capacity, p.faceName);
  return true;
}
