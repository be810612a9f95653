// Feeds arbitrary bytes to the image and animation loaders and draws what
// they accept onto a small screen in every blend branch. Nothing may read or
// write outside the bytes, the images or the screen.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/imageslots.h"
#include "graphics/sgxfile.h"

namespace {

constexpr int32_t kScreenWidth = 48;
constexpr int32_t kScreenHeight = 32;
// Whole-image edits are skipped on huge pictures to keep each run fast.
constexpr size_t kMaxEditedPixels = 1 << 12;

void Exercise(TImageSlots& slots, const uint8_t* data, size_t size, std::vector<uint32_t>& screen) {
  if (!slots.LoadImageFile(0, data, size)) return;
  const float opacities[] = {1.0f, 0.5f, 0.0f};
  for (int32_t mode : {0, 1}) {
    for (float opacity : opacities) {
      slots.Blit(0, screen.data(), kScreenWidth, kScreenHeight, -3, 2, 0, 0, 0, 0, opacity, mode);
      slots.Blit(0, screen.data(), kScreenWidth, kScreenHeight, 5, -1, 7, 3, 20, 9, opacity, mode);
    }
  }
  const TImage& image = slots.Slot(0)->First();
  if (size_t(image.width) * size_t(image.height) > kMaxEditedPixels) return;
  slots.CopySlot(1, 0);
  slots.Flip(1, true, true);
  slots.HorizontalRamp(1, image.x - 2, image.y, image.width, image.height, 0.2f, 0.9f, 2.0f, true, false);
  slots.SetCoverageRect(1, image.x + 1, image.y + 1, 5, 5, 0.5f);
  slots.ChannelCurves(1, 0.5f, -1.0f, 2.0f);
  slots.ColourTone(1, 0x000000, 0x806040, 0xFFFFFF, 0.3f);
  slots.Blit(1, screen.data(), kScreenWidth, kScreenHeight, 0, 0, 0, 0, 0, 0, 0.7f, 0);
  TPixelPlane exported;
  slots.Export(1, exported);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TImageSlots slots = [] {
    TImageSlots s;
    s.Init(2, graphics::SharedBlendTables());
    return s;
  }();
  std::vector<uint32_t> screen(size_t(kScreenWidth) * kScreenHeight, 0x00808080);
  Exercise(slots, data, size, screen);
  TSgxFile animation;
  if (animation.Parse(data, size)) {
    for (const TSgxObject& object : animation.objects) {
      if (!object.embedded.empty()) Exercise(slots, object.embedded.data(), object.embedded.size(), screen);
    }
  }
  return 0;
}
