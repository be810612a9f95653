#pragma once
// The renderer's numbered image slots and the operations on them. Slot
// numbers 512 to 1023 are handed out to graphic objects; lower numbers belong
// to fixed purposes. Every operation ignores a slot number outside the array.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "graphics/blendtables.h"
#include "graphics/pixelplane.h"
#include "graphics/timage.h"

class TImageSlots {
public:
  static constexpr int32_t kDynamicFirst = 512;
  static constexpr int32_t kDynamicCount = 512;

  // Creates count empty slots sharing the given tables.
  void Init(int32_t count, const graphics::TBlendTables& tables);
  void Release();

  int32_t SlotCount() const { return static_cast<int32_t>(slots.size()); }
  // The slot's image set, or nullptr for a number outside the array.
  TImageSet* Slot(int32_t slot);
  const TImageSet* Slot(int32_t slot) const;
  const graphics::TBlendTables& Tables() const { return *tables; }

  // First free dynamic slot (512 + i), or -1 when all are taken.
  int32_t AllocateDynamicSlot();
  void FreeDynamicSlot(int32_t slot);

  // Empties the slot, then loads an in-memory ".sg" file; false leaves it
  // empty.
  bool LoadImageFile(int32_t slot, const uint8_t* bytes, size_t size);
  // One direct image of the whole screen at 0,0; every fourth byte 0.
  void CopyScreen(int32_t slot, const uint32_t* screen, int32_t screenWidth, int32_t screenHeight,
                  bool alpha);
  // One direct image of a rectangle of a bitmap (clipped to it).
  void CopyBitmap(int32_t slot, const TPixelPlane& bitmap, int32_t x, int32_t y, int32_t width,
                  int32_t height);
  void CopySlot(int32_t slot, int32_t source);
  // Frees the slot's images.
  void ReleaseSlot(int32_t slot);
  // The first image's canvas size; 0, 0 when empty.
  void CanvasSize(int32_t slot, int32_t& width, int32_t& height) const;

  void Expand(int32_t slot, int32_t index);
  void Flip(int32_t slot, bool horizontal, bool vertical);
  void HorizontalRamp(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, float p0, float p1,
                      float g, bool f1, bool f2);
  void VerticalRamp(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, float p0, float p1,
                    float g, bool f1, bool f2);
  void SetCoverageRect(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, float p);
  void ColourTone(int32_t slot, uint32_t c0, uint32_t c1, uint32_t c2, float strength);
  void ChannelCurves(int32_t slot, float gR, float gG, float gB);
  // The first image (expanded) into a bitmap of (x + width) x (y + height);
  // false when the slot is empty, cannot be expanded, its image lies outside
  // its canvas, or the bitmap would span more than a 4096 x 4096 canvas (and
  // more than the image itself).
  bool Export(int32_t slot, TPixelPlane& out);

  // Blits the slot's first image onto a screen (see graphics::BlitImage).
  void Blit(int32_t slot, uint32_t* screen, int32_t screenWidth, int32_t screenHeight, int32_t dx, int32_t dy,
            int32_t sx, int32_t sy, int32_t width, int32_t height, float opacity, int32_t mode) const;

private:
  TImageSet* Fresh(int32_t slot);

  std::vector<TImageSet> slots;
  std::vector<bool> dynamicInUse;
  const graphics::TBlendTables* tables = &graphics::SharedBlendTables();
};
