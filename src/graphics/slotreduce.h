#pragma once
// Slot reduce: a picture coarsened into square blocks of one colour each,
// the block side a power of two, 1 << (level + strength - 1) pixels (at most
// 1024). Level 0 with strength 1 keeps the picture. The "reduce through"
// transition coarsens the old picture step by step, then sharpens the new
// one back.
#include <cstdint>

#include "graphics/imageslots.h"

namespace graphics {

constexpr int32_t kLargestReduceShift = 10;

// The destination becomes the source's first image, coarsened; the two may
// be the same slot. Nothing happens when the source is empty.
void ReduceSlot(TImageSlots& slots, int32_t destination, int32_t source, int32_t level, int32_t strength);

}  // namespace graphics
