#pragma once
// The proportional fonts of the renderer, one per language and pixel height,
// each with the coverage of the glyphs it has drawn so far. A draw item of
// shaped text carries glyph records (glyph number and offset from the item's
// pen) in place of characters; this draws and measures them. Main thread
// only.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/fonts/textshaper.h"
#include "text/glyphcache.h"
#include "text/textlayout.h"

// One glyph of a shaped-text draw item, in screen pixels from its pen.
struct TShapedRecord {
  uint16_t glyph = 0;
  int16_t x = 0;
  int16_t y = 0;
};

class TShapedFont {
public:
  TShapedFont(platform::TTextShaper& shaper, std::unique_ptr<platform::TShapingFace> face)
      : shaper(shaper), face(std::move(face)) {}

  platform::TTextShaper& Shaper() { return shaper; }
  platform::TShapingFace& Face() { return *face; }
  // Renders the glyphs not drawn before.
  void Ensure(std::span<const TShapedRecord> records);
  // The box the records can ink with their pen at (x, y); empty when none
  // has ink.
  TGlyphRect Extent(std::span<const TShapedRecord> records, int32_t x, int32_t y) const;
  // Blends the ensured glyphs into the target inside clip; colour is
  // 0x00RRGGBB, product the renderer's table T[a][b].
  void Draw(const TGlyphTarget& target, const TGlyphRect& clip, int32_t x, int32_t y,
            std::span<const TShapedRecord> records, uint32_t colour, float opacity,
            const uint8_t* product) const;

private:
  platform::TTextShaper& shaper;
  std::unique_ptr<platform::TShapingFace> face;
  std::unordered_map<uint32_t, platform::TGlyphCoverage> glyphs;
};

class TShapedFonts {
public:
  // Without a shaper no font opens and shaped text draws nothing.
  void SetShaper(platform::TTextShaper* textShaper) {
    shaper = textShaper;
    fonts.clear();
    index.clear();
  }
  // The family every language is drawn in instead of fontconfig's choice
  // for it; empty for that choice.
  void SetFamily(std::string name);
  // The font's number, opened on first use; -1 when none opens.
  int32_t Find(const std::string& language, int32_t pixelHeight);
  TShapedFont* At(int32_t number);
  const TShapedFont* At(int32_t number) const;

private:
  platform::TTextShaper* shaper = nullptr;
  std::string family;
  std::vector<std::unique_ptr<TShapedFont>> fonts;
  std::map<std::tuple<std::string, int32_t>, int32_t> index;
};

// The records a shaped-text draw item holds at most.
constexpr int32_t kShapedRecordsPerItem = 42;
