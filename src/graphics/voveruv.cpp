/*
 * Sets up the back buffer and image slots, and draws by handing the buffer's pointer and size to
 * the slots or the fill code. Init comes before any drawing, as it sizes the buffer.
 */
#include "graphics/voveruv.h"

#include <algorithm>

#include "graphics/imageblit.h"

void VOveruv::Init(int32_t width, int32_t height, int32_t imageSlotCount) {
  // A negative size becomes 0, since the cast to size_t below would turn it into a huge count.
  screenWidth = std::max(0, width);
  screenHeight = std::max(0, height);
  backBuffer.assign(size_t(screenWidth) * size_t(screenHeight), 0);
  tables = &graphics::SharedBlendTables();
  imageSlots.Init(imageSlotCount, *tables);
}

void VOveruv::Release() {
  ReleaseScene();
  imageSlots.Release();
  backBuffer = {};
  // The size drops to 0 together with the buffer, so the two still agree.
  screenWidth = screenHeight = 0;
}

void VOveruv::DrawImage(int32_t slot, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t width,
                        int32_t height, float opacity, int32_t mode) {
  imageSlots.Blit(slot, backBuffer.data(), screenWidth, screenHeight, dx, dy, sx, sy, width, height, opacity,
                  mode);
}

void VOveruv::FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float opacity,
                       int32_t mode) {
  graphics::FillRect(*tables, backBuffer.data(), screenWidth, screenHeight, x, y, width, height, colour,
                     opacity, mode);
}

void VOveruv::CopyScreen(int32_t slot, bool alpha) {
  imageSlots.CopyScreen(slot, backBuffer.data(), screenWidth, screenHeight, alpha);
}
