#pragma once
// Transfers between bitmaps and the renderer's image slots, through the
// slots' own pixel planes (which hold the same B, G, R, coverage words).
#include <cstdint>

#include "graphics/bitmap.h"
#include "graphics/imageslots.h"

// Replaces the slot with one direct image of a rectangle of the bitmap
// (clipped to it).
void CopyBitmapToSlot(TImageSlots& slots, int32_t slot, const TBitmap& bitmap, int32_t x, int32_t y,
                      int32_t width, int32_t height);

// The slot's first image in a bitmap of (x + width) × (y + height), the rest
// transparent black; false (the bitmap empty) when the slot cannot export.
bool ExportSlotToBitmap(TImageSlots& slots, int32_t slot, TBitmap& out);
