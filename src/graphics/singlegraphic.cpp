/*
 * Holds one image file in a dynamic slot and submits it to the renderer on each draw. A negative
 * slot marks the empty state, in which drawing adds nothing; parsing again first gives up the slot
 * held before.
 */
#include "graphics/singlegraphic.h"

#include "graphics/voveruv.h"

void TSingleGraphic::Parse(VOveruv* renderer, std::span<const uint8_t> bytes,
                           const TGraphicAdjustments* adjustments) {
  FreeSlot(renderer);
  if (!renderer) return;
  TImageSlots& slots = renderer->ImageSlots();
  slot = slots.AllocateDynamicSlot();
  if (slot < 0) return;
  slots.LoadImageFile(slot, bytes.data(), bytes.size());
  slots.CanvasSize(slot, canvasWidth, canvasHeight);
  if (!adjustments) return;
  const TGraphicAdjustments& a = *adjustments;
  if (a.applyTone)
    slots.ColourTone(slot, a.toneColours[0], a.toneColours[1], a.toneColours[2], a.toneStrength);
  if (a.applyCurves) slots.ChannelCurves(slot, a.redCurve, a.greenCurve, a.blueCurve);
  if (a.mirrorLeftRight || a.mirrorTopBottom) slots.Flip(slot, a.mirrorLeftRight, a.mirrorTopBottom);
}

void TSingleGraphic::FreeSlot(VOveruv* renderer) {
  if (slot >= 0 && renderer) {
    // This comes first, while the slot number still belongs to this object and cannot be handed
    // out again.
    renderer->ReleaseSlot(slot);
    renderer->ImageSlots().FreeDynamicSlot(slot);
  }
  slot = -1;
  canvasWidth = canvasHeight = 0;
}

void TSingleGraphic::Release(VOveruv* renderer) {
  FreeSlot(renderer);
  TGraphicObject::Release(renderer);
}

bool TSingleGraphic::Draw(VOveruv& renderer, int32_t, int32_t x, int32_t y, float opacity, bool*, bool) {
  if (slot < 0) return false;
  // On a screen 800 wide, a canvas 600 wide with x = 10 starts at 110, and one 1000 wide starts at
  // -90.
  renderer.AddImage(x + (renderer.ScreenWidth() - canvasWidth) / 2,
                    y + (renderer.ScreenHeight() - canvasHeight) / 2, slot, opacity, 0, 0);
  return true;
}
