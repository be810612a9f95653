/*
 * Draws one step of a line wipe by copying parts of the slot's picture to the same coordinates on
 * the screen. Draw compares the cue with the step it drew last, then either completes the skipped
 * lines and draws the thinning band, or draws blocks. Each part drawn widens one bounding
 * rectangle, which is returned. The last slot, pattern and progress live in the object, while the
 * block order lives in the image set, so block steps after 0 rely on the order stored there.
 */
#include "graphics/linewipe.h"

#include <algorithm>
#include <memory>

namespace graphics {

namespace {

// Entry g serves the band's group g, and bit k stands for line k of that group. Each entry is the
// one before it less one bit, so a group gains one line per step as the band advances and is
// complete at entry 0.
constexpr std::array<uint16_t, 16> kWideMasks = {0xFFFF, 0xFFF7, 0xDFF7, 0xDEF7, 0xDEB7, 0xD6B7,
                                                 0xD6B6, 0x56B6, 0x56B2, 0x54B2, 0x5492, 0x5092,
                                                 0x1092, 0x1082, 0x1080, 0x0080};
constexpr std::array<uint16_t, 8> kNarrowMasks = {0xFF, 0x7F, 0x77, 0x57, 0x55, 0x15, 0x11, 0x01};
constexpr float kHalfStrength = 0.5f;

// Patterns 1-4 use groups of 16 lines, 5-8 groups of 8; within each set the
// four directions are: rows down, rows up, columns right, columns left.
int32_t GroupSize(int32_t pattern) { return pattern <= 4 ? 16 : 8; }
// Pattern 6, for example, gives 5 % 4 = 1 here and 5 % 2 = 1 in Reversed: rows, going up.
bool Rows(int32_t pattern) { return (pattern - 1) % 4 < 2; }
bool Reversed(int32_t pattern) { return (pattern - 1) % 2 == 1; }
// The group must be below GroupSize(pattern), since the narrow table has only 8 entries.
uint16_t GroupMask(int32_t pattern, int32_t group) {
  return pattern <= 4 ? kWideMasks[size_t(group)] : kNarrowMasks[size_t(group)];
}

// Grows to into the bounding box of both. Empty rectangles are kept out of the min and max, where
// their corners would stretch the result.
void Include(platform::TRect& to, const platform::TRect& r) {
  if (r.Empty()) return;
  if (to.Empty()) {
    to = r;
    return;
  }
  to = {std::min(to.left, r.left), std::min(to.top, r.top), std::max(to.right, r.right),
        std::max(to.bottom, r.bottom)};
}

}  // namespace

platform::TRect TLineWipe::Draw(const TCue& cue, uint32_t* screen, int32_t width, int32_t height) {
  platform::TRect touched;
  const TImageSet* set = slots.Slot(cue.slot);
  if (!set || set->Empty() || cue.wipePattern < 1 || cue.wipePattern > kLineWipePatterns) return touched;
  const TTarget target{screen, width, height};
  const int32_t progress = cue.wipeProgress;
  // Strictly less, so a repeated step or a wipe that starts over does not count as a continuation.
  const bool resumed = cue.slot == lastSlot && cue.wipePattern == lastPattern && lastProgress < progress;
  if (cue.wipePattern == kBlockPattern) {
    DrawBlocks(cue.slot, progress, resumed, target, touched);
  } else {
    // Lines between the band drawn last and this one were left thinned out
    // when steps were skipped; they are complete by now.
    const int32_t group = GroupSize(cue.wipePattern);
    if (resumed)
      DrawLines(cue.slot, cue.wipePattern, group * (lastProgress + 1), group * progress, target, touched);
    DrawBand(cue.slot, cue.wipePattern, progress, target, touched);
  }
  // Saved only after drawing, because DrawBlocks still reads the previous progress.
  lastSlot = cue.slot;
  lastPattern = cue.wipePattern;
  lastProgress = progress;
  return touched;
}

// Clips the range to the screen first and only then mirrors it for reversed patterns: with 480
// lines, [0, 16) becomes [464, 480). Ranges wholly off the screen draw nothing.
void TLineWipe::DrawLines(int32_t slot, int32_t pattern, int32_t first, int32_t end, const TTarget& target,
                          platform::TRect& touched) const {
  const int32_t lines = Rows(pattern) ? target.height : target.width;
  first = std::max(first, 0);
  end = std::min(end, lines);
  if (first >= end) return;
  const int32_t a = Reversed(pattern) ? lines - end : first;
  const int32_t b = Reversed(pattern) ? lines - first : end;
  const platform::TRect r =
      Rows(pattern) ? platform::TRect{0, a, target.width, b} : platform::TRect{a, 0, b, target.height};
  slots.Blit(slot, target.screen, target.width, target.height, r.left, r.top, r.left, r.top, r.right - r.left,
             r.bottom - r.top, 1.0f, 0);
  Include(touched, r);
}

// The band's lines are drawn in runs of consecutive set bits.
void TLineWipe::DrawBand(int32_t slot, int32_t pattern, int32_t progress, const TTarget& target,
                         platform::TRect& touched) const {
  const int32_t group = GroupSize(pattern);
  const int32_t start = group * progress;
  for (int32_t g = 0; g < group; ++g) {
    const uint16_t mask = GroupMask(pattern, g);
    for (int32_t k = 0; k < group;) {
      if (!(mask & (1u << k))) {
        ++k;
        continue;
      }
      const int32_t runStart = k;
      while (k < group && (mask & (1u << k))) ++k;
      const int32_t line = start + group * g;
      DrawLines(slot, pattern, line + runStart, line + k, target, touched);
    }
  }
}

void TLineWipe::DrawBlocks(int32_t slot, int32_t progress, bool resumed, const TTarget& target,
                           platform::TRect& touched) {
  TImageSet& set = *slots.Slot(slot);
  // The order is drawn once, at step 0, and must then stay fixed, or later steps would repeat some
  // blocks and miss others.
  if (progress == 0) ShuffleBlocks(set);
  // Pair p - 1 is drawn whole; at progress 0 there is no such pair. Pairs a
  // skipped step would have finished are drawn whole too.
  const int32_t firstWhole = std::max(0, resumed ? lastProgress : progress - 1);
  const int32_t lastWhole = std::min(progress - 1, kBlockPairs - 1);
  for (int32_t pair = firstWhole; pair <= lastWhole; ++pair) {
    DrawBlock(slot, set.blockOrder[size_t(2 * pair)], 1.0f, target, touched);
    DrawBlock(slot, set.blockOrder[size_t(2 * pair + 1)], 1.0f, target, touched);
  }
  // At progress kBlockPairs the last pair has just been drawn whole and no further pair exists to
  // begin.
  if (progress >= 0 && progress < kBlockPairs) {
    DrawBlock(slot, set.blockOrder[size_t(2 * progress)], kHalfStrength, target, touched);
    DrawBlock(slot, set.blockOrder[size_t(2 * progress + 1)], kHalfStrength, target, touched);
  }
}

void TLineWipe::DrawBlock(int32_t slot, int32_t block, float opacity, const TTarget& target,
                          platform::TRect& touched) const {
  // On a 640 x 480 screen a block is 80 x 60, so block 10 (column 2, row 1) lies at 160, 60.
  const int32_t w = target.width / kBlocksAcross, h = target.height / kBlocksAcross;
  const int32_t x = (block % kBlocksAcross) * w, y = (block / kBlocksAcross) * h;
  slots.Blit(slot, target.screen, target.width, target.height, x, y, x, y, w, h, opacity, 0);
  Include(touched, {x, y, x + w, y + h});
}

// Picks without replacement: the last remaining number moves into the gap, so each block appears
// exactly once. Picking index 1 from 0, 1, 2, 3 leaves 0, 3, 2.
void TLineWipe::ShuffleBlocks(TImageSet& set) {
  std::array<int32_t, TImageSet::kBlockOrderSize> left{};
  for (int32_t i = 0; i < TImageSet::kBlockOrderSize; ++i) left[size_t(i)] = i;
  for (int32_t remaining = TImageSet::kBlockOrderSize, i = 0; remaining > 0; --remaining, ++i) {
    const int32_t pick = NextRandom() % remaining;
    set.blockOrder[size_t(i)] = left[size_t(pick)];
    left[size_t(pick)] = left[size_t(remaining - 1)];
  }
}

// Returns 0 to 32767, never negative, so the remainder taken in ShuffleBlocks is a valid index.
// The state wraps modulo 2^32.
int32_t TLineWipe::NextRandom() {
  randomState = randomState * 1103515245u + 12345u;
  return int32_t((randomState >> 16) & 0x7FFF);
}

// Copies of the returned closure share one TLineWipe and thus its remembered progress. The slots
// are held by reference and must outlive it.
TLineWipeDrawer LineWipeDrawer(TImageSlots& slots) {
  auto wipe = std::make_shared<TLineWipe>(slots);
  return [wipe](const TCue& cue, uint32_t* screen, int32_t width, int32_t height) {
    return wipe->Draw(cue, screen, width, height);
  };
}

}  // namespace graphics
