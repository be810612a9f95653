// The drawing goals as paired ratios (see pairedratio.h): the full scene at
// 1, 3, 8 and 32 sprites beside pixman, an alpha OVER of a sprite with
// random coverage, an opaque image at 50 %, a fill at 25 % on the scene's
// background, and a typing frame beside the full compose.
#include <pixman.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "composescene.h"
#include "graphics/imageblit.h"
#include "graphics/sgloader.h"
#include "pairedratio.h"

namespace {

using namespace bench;

constexpr size_t kScreenPixels = size_t(kScreenWidth) * kScreenHeight;

// A full-screen sprite whose every pixel has a random coverage: the worst
// case for the OVER kernel, with no run of opaque or empty pixels to skip.
TPixelPlane RandomAlphaSprite() {
  TPixelPlane image{kScreenWidth, kScreenHeight, true, {}};
  uint32_t state = 12345;
  for (size_t i = 0; i < kScreenPixels; ++i) {
    state = state * 1664525u + 1013904223u;
    image.pixels.push_back(graphics::MakePixel(state >> 8 & 0xFF, state >> 16 & 0xFF, i & 0xFF, state >> 24));
  }
  return image;
}

TImageSet LoadSet(const TPixelPlane& plane) {
  const auto file = orvimage::ImageFile({orvimage::RgbChunk(plane, orvimage::kCodingRaw, {})});
  TImageSet set;
  graphics::LoadImageFile(file.data(), file.size(), set, graphics::SharedBlendTables());
  return set;
}

pixman_image_t* Bits(pixman_format_code_t format, std::vector<uint32_t>& pixels) {
  return pixman_image_create_bits(format, kScreenWidth, kScreenHeight, pixels.data(), kScreenWidth * 4);
}

void SceneRows(TComposeScene& scene) {
  for (int32_t sprites : {1, 3, 8, 32}) {
    scene.sprites = sprites;
    TPixmanScene pixman(scene);
    const std::string label = "full scene / pixman, " + std::to_string(sprites) + " sprites";
    PrintRatio(label.c_str(), PairedRatio([&] { scene.ComposeFull(); }, [&] { pixman.Compose(); }),
               "<= 0.8 median");
  }
  scene.sprites = 3;
}

// The typing frame runs in a scene of its own: a full compose empties the
// previous list, after which the next frame would repaint everything. The
// last line is typed out one character a frame and starts again when full,
// as a new page would.
void TypingRow(TComposeScene& scene, TComposeScene& full) {
  platform::TRect unionRect;
  std::vector<platform::TRect> rects(size_t(scene.renderer.MaxDirtyRects()));
  int32_t shown = 0;
  int64_t frames = 0, cells = 0;
  auto typing = [&] {
    shown = shown == kLineLength ? 1 : shown + 1;
    scene.Build(shown);
    scene.renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
    ++frames;
    cells += scene.renderer.ComposeStats().repaintedCells;
  };
  typing();
  PrintPercent("typing frame / full compose", PairedRatio(typing, [&] { full.ComposeFull(); }), "<= 2 %");
  std::printf("  (a typing frame repaints %.1f cells on average)\n", double(cells) / double(frames));
}

void BlitRows() {
  const graphics::TBlendTables& tables = graphics::SharedBlendTables();
  const TPixelPlane background = Background(), randomSprite = RandomAlphaSprite();
  const TImageSet opaque = LoadSet(background), sprite = LoadSet(randomSprite);
  std::vector<uint32_t> ours(kScreenPixels), theirs(kScreenPixels);
  std::vector<uint32_t> pixmanOpaque = Premultiplied(background), pixmanSprite = Premultiplied(randomSprite);
  auto reset = [&] {
    std::memcpy(ours.data(), pixmanOpaque.data(), kScreenPixels * 4);
    std::memcpy(theirs.data(), pixmanOpaque.data(), kScreenPixels * 4);
  };
  pixman_image_t* dst = Bits(PIXMAN_x8r8g8b8, theirs);
  pixman_image_t* spriteImage = Bits(PIXMAN_a8r8g8b8, pixmanSprite);
  pixman_image_t* opaqueImage = Bits(PIXMAN_x8r8g8b8, pixmanOpaque);
  const pixman_color_t half = {0, 0, 0, 0x8000}, quarterBlack = {0, 0, 0, 0x4000};
  pixman_image_t* halfMask = pixman_image_create_solid_fill(&half);
  pixman_image_t* quarterFill = pixman_image_create_solid_fill(&quarterBlack);
  auto blit = [&](const TImageSet& set, float opacity) {
    graphics::BlitImage(set.First(), tables, ours.data(), kScreenWidth, kScreenHeight, 0, 0, 0, 0, 0, 0,
                        opacity, 0);
  };
  auto composite = [&](pixman_image_t* src, pixman_image_t* mask) {
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, dst, 0, 0, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  };
  reset();
  PrintRatio("alpha OVER, random coverage / pixman",
             PairedRatio([&] { blit(sprite, 1.0f); }, [&] { composite(spriteImage, nullptr); }), "<= 0.9");
  reset();
  PrintRatio("opaque image at 0.5 / pixman over_x888 with mask",
             PairedRatio([&] { blit(opaque, 0.5f); }, [&] { composite(opaqueImage, halfMask); }), "<= 0.9");
  reset();
  PrintRatio("fill at 0.25 on the background / pixman",
             PairedRatio(
                 [&] {
                   graphics::FillRect(tables, ours.data(), kScreenWidth, kScreenHeight, 0, 0, kScreenWidth,
                                      kScreenHeight, 0x000000, 0.25f, 0);
                 },
                 [&] { composite(quarterFill, nullptr); }),
             "<= 0.9");
  for (pixman_image_t* image : {dst, spriteImage, opaqueImage, halfMask, quarterFill})
    pixman_image_unref(image);
}

}  // namespace

int main() {
  TComposeScene scene, typingScene;
  SceneRows(scene);
  TypingRow(typingScene, scene);
  BlitRows();
  return 0;
}
