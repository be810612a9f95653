#pragma once
// The renderer. This part holds the back buffer, the shared blend tables and
// the image slots, and draws images and fills onto the back buffer; scene
// composition builds on these.
#include <cstdint>
#include <vector>

#include "graphics/blendtables.h"
#include "graphics/imageslots.h"

class VOveruv {
public:
  // Creates a black back buffer of the logical screen size and the slots.
  void Init(int32_t screenWidth, int32_t screenHeight, int32_t imageSlotCount);
  void Release();

  int32_t ScreenWidth() const { return screenWidth; }
  int32_t ScreenHeight() const { return screenHeight; }
  uint32_t* BackBuffer() { return backBuffer.data(); }
  const uint32_t* BackBuffer() const { return backBuffer.data(); }
  const graphics::TBlendTables& Tables() const { return *tables; }
  // The processor feature bits that choose between equivalent blend paths.
  uint32_t ProcessorFeatures() const { return tables->features; }

  TImageSlots& ImageSlots() { return imageSlots; }
  const TImageSlots& ImageSlots() const { return imageSlots; }

  // Image blit of a slot's first image onto the back buffer.
  void DrawImage(int32_t slot, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t width, int32_t height,
                 float opacity, int32_t mode);
  // Rectangle fill of the back buffer; colour is 0x00RRGGBB.
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float opacity,
                int32_t mode);
  // Copies the whole back buffer into a slot.
  void CopyScreen(int32_t slot, bool alpha);

private:
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  std::vector<uint32_t> backBuffer;
  const graphics::TBlendTables* tables = &graphics::SharedBlendTables();
  TImageSlots imageSlots;
};
