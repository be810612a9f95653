#pragma once
// A rasteriser that needs no installed font: every character is a solid
// block, half the em wide for ASCII and the full em for everything else,
// standing on the baseline. A few characters have special shapes that the
// tests rely on.
#include <string>

#include "platform/fonts/glyphrasteriser.h"

namespace fixtures {

// Two one-sample lines at the edges of a box edgeBoxWidth samples wide,
// centred on the pen, with no advance.
constexpr char32_t kEdgeLines = U'|';
// One sample wide and as tall as the em, with no advance.
constexpr char32_t kHairline = U'\u4E00';  // 一

struct TFakeFontLog {
  std::string family;
  int32_t emHeight = 0;
  int32_t renders = 0;
  int32_t edgeBoxWidth = 0;
};

class TFakeFace : public platform::TGlyphFace {
public:
  TFakeFace(int32_t em, TFakeFontLog& log) : em(em), log(log) {}
  bool Render(char32_t c, platform::TGlyphImage& out) override {
    ++log.renders;
    out = {};
    const int32_t wide = c < 0x80 ? em / 2 : em;
    if (c == kEdgeLines) {
      Box(out, log.edgeBoxWidth, em * 3 / 4, 0);
      for (int32_t y = 0; y < out.height; ++y) {
        for (int32_t x = 1; x < out.width - 1; ++x) out.bits[size_t(y * out.width + x)] = 0;
      }
      out.left = -out.width / 2;
      return true;
    }
    if (c == kHairline) {
      Box(out, 1, em, 0);
      out.top = em * 9 / 10;
      return true;
    }
    Box(out, wide, em * 3 / 4, wide);
    return true;
  }

private:
  static void Box(platform::TGlyphImage& out, int32_t width, int32_t height, int32_t advance) {
    out.width = width;
    out.height = height;
    out.top = height;
    out.advance = advance;
    out.bits.assign(size_t(width * height), 1);
  }
  int32_t em;
  TFakeFontLog& log;
};

class TFakeRasteriser : public platform::TGlyphRasteriser {
public:
  std::unique_ptr<platform::TGlyphFace> OpenFace(const std::string& family, int32_t emHeight) override {
    log.family = family;
    log.emHeight = emHeight;
    return std::make_unique<TFakeFace>(emHeight, log);
  }
  std::vector<std::string> JapaneseFamilies() override { return {"Fake Gothic"}; }

  TFakeFontLog log;
};

}  // namespace fixtures
