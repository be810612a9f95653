/*
 * Moves pictures between a bitmap and an image slot through a temporary pixel plane, repacking
 * each pixel's four bytes as one 32-bit word or back.
 */
#include "graphics/bitmapslots.h"

#include "graphics/pixelplane.h"
#include "qelib/littleendian.h"

void CopyBitmapToSlot(TImageSlots& slots, int32_t slot, const TBitmap& bitmap, int32_t x, int32_t y,
                      int32_t width, int32_t height) {
  TPixelPlane plane;
  plane.width = bitmap.Width();
  plane.height = bitmap.Height();
  plane.alpha = bitmap.HasAlpha();
  plane.pixels.resize(size_t(plane.width) * size_t(plane.height));
  for (size_t i = 0; i < plane.pixels.size(); ++i) plane.pixels[i] = qelib::ReadU32(bitmap.Pixels() + 4 * i);
  slots.CopyBitmap(slot, plane, x, y, width, height);
}

bool ExportSlotToBitmap(TImageSlots& slots, int32_t slot, TBitmap& out) {
  // Emptied first, so a failed export cannot leave the previous picture behind.
  out.SetSize(0, 0);
  TPixelPlane plane;
  if (!slots.Export(slot, plane)) return false;
  out.SetSize(plane.width, plane.height);
  // A plane with a zero or negative side leaves out without a block, so nothing may be written.
  for (size_t i = 0; i < plane.pixels.size() && !out.Empty(); ++i)
    qelib::WriteU32(out.Pixels() + 4 * i, plane.pixels[i]);
  return !out.Empty();
}
