#pragma once
// One image in one dynamic image slot of the renderer. It has no state of
// its own to save: the animation that owns it reloads it by name.
#include <cstdint>

#include "graphics/graphicobject.h"

class TSingleGraphic final : public TGraphicObject {
public:
  TSingleGraphic() = default;
  ~TSingleGraphic() override = default;

  int32_t SavedSize() override { return 0; }
  int32_t SaveTo(uint8_t*) override { return 0; }
  int32_t LoadFrom(const TLoadContext&, const uint8_t*, int32_t) override { return 0; }

  // Takes a slot, loads the image file into it and applies the adjustments.
  // Without a free slot (or a renderer) the object stays empty.
  void Parse(VOveruv* renderer, std::span<const uint8_t> bytes,
             const TGraphicAdjustments* adjustments) override;
  void Release(VOveruv* renderer) override;
  // Adds one image item; a canvas smaller than the screen is centred on it.
  // False when the object has no slot.
  bool Draw(VOveruv& renderer, int32_t step, int32_t x, int32_t y, float opacity, bool* started,
            bool withOverlay) override;
  int32_t Width() const override { return canvasWidth; }
  int32_t Height() const override { return canvasHeight; }

  int32_t Slot() const { return slot; }

private:
  void FreeSlot(VOveruv* renderer);

  int32_t canvasWidth = 0;
  int32_t canvasHeight = 0;
  int32_t slot = -1;
};
