/*
 * Builds one fixed layer stack for two compositors, so that both can be timed on the same pixels.
 * TComposeScene loads the source planes into image slots and requests its glyphs on construction;
 * Build then queues a frame's cues, which a later compose call draws. TPixmanScene is constructed
 * from a TComposeScene. It converts the planes to its own premultiplied copies but wraps the glyph
 * cells in that scene's cache directly, so the scene must outlive it and the cells must stay where
 * they are.
 */
#pragma once
// The benchmark scene: an opaque background, N alpha sprites of 400 x 640
// (one picture drawn N times, as pixman is given one image),
// the 1200 x 200 message frame at 50 % and four lines of shadowed text,
// composed by the renderer, and the same layers as pixman composites them.
#include <pixman.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/benchpictures.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "platform/fonts/glyphrasteriser.h"
#include "text/fontparameter.h"
#include "text/glyphcode.h"

namespace bench {

constexpr int32_t kBackgroundSlot = 1, kFrameSlot = 2, kSpriteSlot = 3;
constexpr int32_t kSpriteWidth = 400, kSpriteHeight = 640;
constexpr int32_t kLineLength = 36, kLines = 4, kPitch = 28, kLineHeight = 40;
constexpr int32_t kFrameX = 40, kFrameY = 500, kFrameWidth = 1200, kFrameHeight = 200;
constexpr int32_t kTextX = 80, kTextY = 520;

// Hiragana from あ on, as Shift-JIS.
inline std::string Hiragana(int32_t count, int32_t first = 0) {
  std::string text;
  for (int32_t i = 0; i < count; ++i) {
    text += char(0x82);
    // The modulo keeps the trail byte between 0x9F and 0xF1: first = 80 and count = 5 give offsets
    // 80, 81, 82, 0, 1.
    text += char(0x9F + (first + i) % 83);
  }
  return text;
}

// Three sprites stand side by side; more crowd in over them, each a little
// further right and down.
inline int32_t SpriteX(int32_t i) { return 40 + 400 * (i % 3) + 12 * (i / 3); }
// A whole group of three shifts together: sprite 4 lands at x = 40 + 400 + 12 = 452, y = 80 + 6 =
// 86, over sprite 1 at 440, 80.
inline int32_t SpriteY(int32_t i) { return 80 + 6 * (i / 3); }

// Premultiplied a8r8g8b8, as pixman takes it.
inline std::vector<uint32_t> Premultiplied(const TPixelPlane& plane) {
  std::vector<uint32_t> out;
  out.reserve(plane.pixels.size());
  for (uint32_t p : plane.pixels) {
    // Without an alpha channel the top byte is ignored, and 255 leaves the colours unchanged
    // below.
    const uint32_t a = plane.alpha ? p >> 24 : 255;
    // Channels go in from the low byte up, and the division truncates: 200 at alpha 128 becomes
    // 25600 / 255 = 100.
    out.push_back(graphics::MakePixel((p & 0xFF) * a / 255, ((p >> 8) & 0xFF) * a / 255,
                                      ((p >> 16) & 0xFF) * a / 255, a));
  }
  return out;
}

struct TComposeScene {
  // Declared before the renderer, which is given the raw pointer, so that it is destroyed after
  // it.
  std::unique_ptr<platform::TGlyphRasteriser> fonts = platform::CreateFreeTypeRasteriser();
  VOveruv renderer;
  TPixelPlane background = Background(), sprite = Sprite(kSpriteWidth, kSpriteHeight),
              frame = Background(kFrameWidth, kFrameHeight);
  std::vector<std::string> lines;
  // Build reads this on each call, but TPixmanScene copies it on construction, so change it before
  // creating one.
  int32_t sprites = 3;

  TComposeScene() {
    const auto parameters = MakeFontParameters(1.0f, 0, "", kDecorationShadow);
    renderer.Init(kScreenWidth, kScreenHeight, kSpriteSlot + 1, 256, kFontSlotCount, parameters, 1.0f,
                  fonts.get());
    Load(kBackgroundSlot, background);
    Load(kSpriteSlot, sprite);
    Load(kFrameSlot, frame);
    // The lines start at offsets 0, 11, 22 and 33; the last ends at 68, so none wraps.
    for (int32_t i = 0; i < kLines; ++i) lines.push_back(Hiragana(kLineLength, i * 11));
    for (const std::string& line : lines) renderer.Fonts().EnsureString(0, line);
    renderer.Fonts().EnsureString(0, Hiragana(83));
  }
  void Load(int32_t slot, const TPixelPlane& plane) {
    const auto file = orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingRaw, {})});
    renderer.ImageSlots().LoadImageFile(slot, file.data(), file.size());
  }
  // The frame's list; the last line shows lastLine characters.
  void Build(int32_t lastLine) {
    renderer.BeginCueList(false);
    renderer.AddImage(0, 0, kBackgroundSlot, 1.0f, 0, 0);
    for (int32_t i = 0; i < sprites; ++i) renderer.AddImage(SpriteX(i), SpriteY(i), kSpriteSlot, 1.0f, 0, 0);
    renderer.AddImage(kFrameX, kFrameY, kFrameSlot, 0.5f, 0, 0);
    for (int32_t i = 0; i < kLines; ++i) {
      // Characters are two bytes, so lastLine = 5 keeps 10 of the 72 bytes; 0 gives an empty
      // string, and a count past the end keeps the whole line.
      const std::string text =
          i == kLines - 1 ? lines[size_t(i)].substr(0, size_t(lastLine) * 2) : lines[size_t(i)];
      const int32_t y = kTextY + kLineHeight * i;
      // The black copy is queued first, so the white text covers it except for the 2-pixel offset.
      renderer.AddText(kTextX + 2, y + 2, 0, text, kPitch, kLineHeight, 0x000000, 1.0f);
      renderer.AddText(kTextX, y, 0, text, kPitch, kLineHeight, 0xFFFFFF, 1.0f);
    }
  }
  void ComposeFull() {
    Build(kLineLength);
    renderer.ComposeWithoutOutput();
  }
};

// The same layers through pixman: the background copied, sprites and
// glyphs composited OVER, the frame through a 50 % mask.
class TPixmanScene {
public:
  explicit TPixmanScene(TComposeScene& s)
      : screen(size_t(kScreenWidth) * kScreenHeight, 0),
        background(Premultiplied(s.background)),
        sprite(Premultiplied(s.sprite)),
        frame(Premultiplied(s.frame)),
        sprites(s.sprites) {
    // Pixman uses these buffers in place, so the vectors must not be resized while the images
    // exist.
    dst = Bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight, screen.data());
    bg = Bits(PIXMAN_x8r8g8b8, kScreenWidth, kScreenHeight, background.data());
    sp = Bits(PIXMAN_a8r8g8b8, kSpriteWidth, kSpriteHeight, sprite.data());
    fr = Bits(PIXMAN_x8r8g8b8, kFrameWidth, kFrameHeight, frame.data());
    // Pixman colour channels are 16 bits wide, so 0x8000 is about half of full alpha.
    const pixman_color_t half = {0, 0, 0, 0x8000}, black = {0, 0, 0, 0xFFFF},
                         white = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    halfMask = pixman_image_create_solid_fill(&half);
    blackFill = pixman_image_create_solid_fill(&black);
    whiteFill = pixman_image_create_solid_fill(&white);
    // One a8 mask per glyph of the text, taken from the glyph cache.
    const GlyphCache& cache = *s.renderer.Fonts().Cache(0);
    // The cell size must be known before the loop, which uses it for every mask; Compose uses it
    // again.
    cache.CellSize(glyphWidth, glyphHeight);
    for (int32_t i = 0; i < kLines; ++i) {
      for (int32_t k = 0; k < kLineLength; ++k) {
        const int32_t index = ReadGlyphChar(s.lines[size_t(i)], size_t(k) * 2).index;
        void* cell = const_cast<uint8_t*>(cache.Cell(cache.MapEntry(index), false));
        // The stride is one byte per pixel, and pixman requires it to be a multiple of 4.
        glyphs.push_back({pixman_image_create_bits(PIXMAN_a8, glyphWidth, glyphHeight,
                                                   static_cast<uint32_t*>(cell), glyphWidth),
                          kTextX + kPitch * k, kTextY + kLineHeight * i});
      }
    }
  }
  // Dropping the references frees the image objects only; the pixels belong to the vectors and the
  // glyph cache.
  ~TPixmanScene() {
    for (const TGlyph& g : glyphs) pixman_image_unref(g.mask);
    for (pixman_image_t* image : {dst, bg, sp, fr, halfMask, blackFill, whiteFill}) pixman_image_unref(image);
  }
  // A copy would release the same images twice.
  TPixmanScene(const TPixmanScene&) = delete;
  TPixmanScene& operator=(const TPixmanScene&) = delete;

  void Compose() {
    // SRC overwrites the whole screen, so no frame depends on the previous one.
    pixman_image_composite32(PIXMAN_OP_SRC, bg, nullptr, dst, 0, 0, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
    for (int32_t i = 0; i < sprites; ++i) {
      pixman_image_composite32(PIXMAN_OP_OVER, sp, nullptr, dst, 0, 0, 0, 0, SpriteX(i), SpriteY(i),
                               kSpriteWidth, kSpriteHeight);
    }
    // The mask scales the frame's alpha: a channel of 200 over 100 gives about 150.
    pixman_image_composite32(PIXMAN_OP_OVER, fr, halfMask, dst, 0, 0, 0, 0, kFrameX, kFrameY, kFrameWidth,
                             kFrameHeight);
    for (const TGlyph& g : glyphs) {
      pixman_image_composite32(PIXMAN_OP_OVER, blackFill, g.mask, dst, 0, 0, 0, 0, g.x + 2, g.y + 2,
                               glyphWidth, glyphHeight);
      pixman_image_composite32(PIXMAN_OP_OVER, whiteFill, g.mask, dst, 0, 0, 0, 0, g.x, g.y, glyphWidth,
                               glyphHeight);
    }
  }

private:
  struct TGlyph {
    pixman_image_t* mask;
    int32_t x, y;
  };
  // Pixman takes the row stride in bytes, hence four per pixel: 1600 for a sprite row.
  static pixman_image_t* Bits(pixman_format_code_t format, int32_t w, int32_t h, uint32_t* data) {
    return pixman_image_create_bits(format, w, h, data, w * 4);
  }

  std::vector<uint32_t> screen, background, sprite, frame;
  int32_t sprites;
  pixman_image_t *dst, *bg, *sp, *fr, *halfMask, *blackFill, *whiteFill;
  int32_t glyphWidth = 0, glyphHeight = 0;
  std::vector<TGlyph> glyphs;
};

}  // namespace bench
