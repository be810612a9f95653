// One transition frame of each family at 1280 x 720 beside pixman doing the
// same blend with a mask, as paired ratios (see pairedratio.h): the
// cross-fade (a solid mask), the edge wipe (a ramp mask), the rule mask and
// an animated mask (a grey mask image), and a line wipe (a mask of lines).
// Each of our frames is a real one: the counter runs through the
// transition, and the renderer repaints what the frame changes.
// ORV_BENCH_ONLY=TEXT measures only the rows whose label holds TEXT.
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "graphics/benchpictures.h"
#include "graphics/linewipe.h"
#include "graphics/maskcombine.h"
#include "graphics/transitionframe.h"
#include "graphics/voveruv.h"
#include "orvimage/sgencoder.h"
#include "pairedratio.h"

namespace {

using namespace bench;

constexpr size_t kScreenPixels = size_t(kScreenWidth) * kScreenHeight;
constexpr TTransitionFrame::TSlots kSlots{4, 5, 6, 300};
constexpr int32_t kPristineOld = 7;
constexpr int32_t kLength = 30;

TPixelPlane Mirrored(const TPixelPlane& plane) {
  TPixelPlane out = plane;
  for (int32_t y = 0; y < plane.height; ++y) {
    for (int32_t x = 0; x < plane.width; ++x) {
      out.pixels[size_t(y) * size_t(plane.width) + size_t(x)] =
          plane.pixels[size_t(y) * size_t(plane.width) + size_t(plane.width - 1 - x)];
    }
  }
  return out;
}

// Grey masks: a radial rule mask, and disc k of an animated mask.
TPixelPlane GreyMask(const std::function<uint32_t(int32_t, int32_t)>& level) {
  TPixelPlane mask{kScreenWidth, kScreenHeight, false, {}};
  for (int32_t y = 0; y < kScreenHeight; ++y) {
    for (int32_t x = 0; x < kScreenWidth; ++x) {
      const uint32_t v = level(x, y);
      mask.pixels.push_back(graphics::MakePixel(v, v, v, 255));
    }
  }
  return mask;
}
double Distance(int32_t x, int32_t y) { return std::hypot(x - kScreenWidth / 2, y - kScreenHeight / 2); }
TPixelPlane RadialMask() {
  return GreyMask(
      [](int32_t x, int32_t y) { return uint32_t(std::min(255.0, Distance(x, y) / 3.0)) & 0xF0; });
}
TPixelPlane DiscMask(int32_t k) {
  return GreyMask([k](int32_t x, int32_t y) { return Distance(x, y) < (k + 1) * 25.0 ? 255u : 0u; });
}

// The coverage bytes of a grey mask, as pixman's a8 mask takes them.
std::vector<uint8_t> Coverage(const TPixelPlane& mask) {
  std::vector<uint8_t> out;
  for (const uint32_t p : mask.pixels) out.push_back(uint8_t(p & 0xFF));
  return out;
}

std::vector<uint32_t> Opaque(const TPixelPlane& plane) {
  std::vector<uint32_t> out;
  for (const uint32_t p : plane.pixels) out.push_back(p | 0xFF000000u);
  return out;
}

class TOurs {
public:
  TOurs(const TPixelPlane& oldPicture, const TPixelPlane& newPicture) {
    renderer.Init(kScreenWidth, kScreenHeight, 1024, 256, 0, {}, 1.0f, nullptr);
    renderer.SetLineWipeDrawer(graphics::LineWipeDrawer(renderer.ImageSlots()));
    rects.resize(size_t(renderer.MaxDirtyRects()));
    Screen(newPicture, kSlots.newPicture);
    Screen(oldPicture, kPristineOld);
    renderer.ImageSlots().CopySlot(kSlots.oldPicture, kPristineOld);
    LoadMask(kSlots.maskFirst, RadialMask());
  }
  void LoadMask(int32_t slot, const TPixelPlane& mask) {
    const auto file = orvimage::ImageFile({orvimage::RgbChunk(mask, orvimage::kCodingNibblePalette, {})});
    renderer.ImageSlots().LoadImageFile(slot, file.data(), file.size());
    graphics::PrepareMask(renderer.ImageSlots(), slot);
  }
  // The next frame of the transition; it starts again from the old picture
  // when it ends.
  void Frame(int32_t type) {
    if (counter == 0) renderer.ImageSlots().CopySlot(kSlots.oldPicture, kPristineOld);
    renderer.BeginCueList(true);
    TTransitionFrame(renderer, kSlots).Draw(type, counter, kLength, {});
    platform::TRect unionRect;
    renderer.Compose(unionRect, rects.data(), int32_t(rects.size()));
    counter =
        transition::IsLastFrame(type, counter, kLength, 1.0f) ? 0 : counter + transition::CounterStep(type);
  }

  VOveruv renderer;

private:
  void Screen(const TPixelPlane& picture, int32_t slot) {
    std::memcpy(renderer.BackBuffer(), picture.pixels.data(), kScreenPixels * 4);
    renderer.CopyScreen(slot, false);
  }

  std::vector<platform::TRect> rects;
  int32_t counter = 0;
};

class TTheirs {
public:
  TTheirs(const TPixelPlane& oldPicture, const TPixelPlane& newPicture)
      : oldPixels(Opaque(oldPicture)), newPixels(Opaque(newPicture)), screen(kScreenPixels) {
    dst = Bits(PIXMAN_x8r8g8b8, screen.data(), 4);
    oldImage = Bits(PIXMAN_x8r8g8b8, oldPixels.data(), 4);
    newImage = Bits(PIXMAN_x8r8g8b8, newPixels.data(), 4);
  }
  ~TTheirs() {
    for (pixman_image_t* image : {dst, oldImage, newImage}) pixman_image_unref(image);
  }
  static pixman_image_t* Bits(pixman_format_code_t format, void* pixels, int32_t bytes) {
    return pixman_image_create_bits(format, kScreenWidth, kScreenHeight, static_cast<uint32_t*>(pixels),
                                    kScreenWidth * bytes);
  }
  // The under picture copied, the over picture blended on through the mask.
  void TwoLayers(pixman_image_t* under, pixman_image_t* over, pixman_image_t* mask) {
    pixman_image_composite32(PIXMAN_OP_SRC, under, nullptr, dst, 0, 0, 0, 0, 0, 0, kScreenWidth,
                             kScreenHeight);
    OneLayer(over, mask);
  }
  void OneLayer(pixman_image_t* over, pixman_image_t* mask) {
    pixman_image_composite32(PIXMAN_OP_OVER, over, mask, dst, 0, 0, 0, 0, 0, 0, kScreenWidth, kScreenHeight);
  }

  std::vector<uint32_t> oldPixels, newPixels, screen;
  pixman_image_t *dst = nullptr, *oldImage = nullptr, *newImage = nullptr;
};

// A mask of the line wipe's band: rows 256 to 511 of a pattern-1 band.
std::vector<uint8_t> LineMask() {
  std::vector<uint8_t> mask(kScreenPixels, 0);
  for (int32_t y = 256; y < 512; ++y) {
    if ((y / 3) % 2 == 0) std::memset(&mask[size_t(y) * kScreenWidth], 255, kScreenWidth);
  }
  return mask;
}

}  // namespace

int main() {
  const TPixelPlane oldPicture = Background(), newPicture = Mirrored(oldPicture);
  TTheirs theirs(oldPicture, newPicture);

  std::vector<uint8_t> radial = Coverage(RadialMask()), disc = Coverage(DiscMask(15)), lines = LineMask();
  std::vector<uint8_t> ramp(kScreenPixels);
  for (int32_t y = 0; y < kScreenHeight; ++y)
    std::memset(&ramp[size_t(y) * kScreenWidth], y < 360 ? 0 : y < 384 ? (y - 360) * 10 : 255, kScreenWidth);
  pixman_image_t* radialMask = TTheirs::Bits(PIXMAN_a8, radial.data(), 1);
  pixman_image_t* discMask = TTheirs::Bits(PIXMAN_a8, disc.data(), 1);
  pixman_image_t* lineMask = TTheirs::Bits(PIXMAN_a8, lines.data(), 1);
  pixman_image_t* rampMask = TTheirs::Bits(PIXMAN_a8, ramp.data(), 1);
  const pixman_color_t half = {0, 0, 0, 0x8000};
  pixman_image_t* solidMask = pixman_image_create_solid_fill(&half);

  struct TRow {
    const char* label;
    int32_t type;
    std::function<void()> pixman;
  };
  const TRow rows[] = {
      {"cross-fade frame / pixman SRC + OVER with a solid mask", transition::kCrossFade,
       [&] { theirs.TwoLayers(theirs.newImage, theirs.oldImage, solidMask); }},
      {"edge wipe frame / pixman SRC + OVER with a ramp mask", transition::kWipeDown,
       [&] { theirs.TwoLayers(theirs.newImage, theirs.oldImage, rampMask); }},
      {"rule mask frame / pixman SRC + OVER with a grey mask", transition::kMaskWipe,
       [&] { theirs.TwoLayers(theirs.newImage, theirs.oldImage, radialMask); }},
      {"line wipe frame / pixman OVER with a mask of lines", 3,
       [&] { theirs.OneLayer(theirs.newImage, lineMask); }},
      {"block wipe frame / pixman OVER with a mask of lines", transition::kBlockWipe,
       [&] { theirs.OneLayer(theirs.newImage, lineMask); }},
      {"animated mask frame / pixman SRC + OVER with a grey mask", transition::kFirstAnimatedMask,
       [&] { theirs.TwoLayers(theirs.oldImage, theirs.newImage, discMask); }},
  };
  for (const TRow& row : rows) {
    const char* only = std::getenv("ORV_BENCH_ONLY");
    if (only && std::string(row.label).find(only) == std::string::npos) continue;
    TOurs ours(oldPicture, newPicture);
    if (transition::IsAnimatedMask(row.type)) {
      for (int32_t k = 0; k < transition::kAnimatedMaskFrames; ++k)
        ours.LoadMask(kSlots.maskFirst + k, DiscMask(k));
    }
    PrintRatio(row.label, PairedRatio([&] { ours.Frame(row.type); }, row.pixman), "<= 1.0");
  }
  for (pixman_image_t* image : {radialMask, discMask, lineMask, rampMask, solidMask})
    pixman_image_unref(image);
  return 0;
}
