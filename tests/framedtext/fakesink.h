#pragma once
// A draw sink that records the text items it is given and owns one blank
// glyph cache (no font needed) for ensuring and measuring.
#include <string>
#include <vector>

#include "qelib/codepage.h"
#include "text/fontparameter.h"
#include "text/glyphcache.h"
#include "text/textdrawsink.h"

namespace fixtures {

struct TTextItem {
  int32_t x, y, slot;
  std::string text;  // UTF-8
  int32_t pitch, lineHeight;
  uint32_t colour;
  int32_t decoration;
};

class TFakeSink : public TTextDrawSink {
public:
  static constexpr int32_t kCell = 28;
  TFakeSink() : product(256 * 256) {
    for (int32_t a = 0; a < 256; ++a) {
      for (int32_t b = 0; b < 256; ++b) product[size_t(a * 256 + b)] = uint8_t(a * b / 255);
    }
    cache.Create(nullptr, product.data(), kCell, kCell, 1, 1, 64, std::nullopt);
  }
  void AddDecoratedText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
                        int32_t lineHeight, uint32_t colour, int32_t decoration) override {
    items.push_back({x, y, fontSlot, qelib::Cp932ToUtf8(text), pitch, lineHeight, colour, decoration});
  }
  GlyphCache* FontCache(int32_t slot) override {
    return slot == 0 || slot == TwinFontSlot(0) ? &cache : nullptr;
  }

  std::vector<uint8_t> product;
  GlyphCache cache;
  std::vector<TTextItem> items;
};

}  // namespace fixtures
