#pragma once
// The line-wipe drawer: a line wipe item draws the new picture of its slot
// over the screen through one of nine patterns. Patterns 1 to 8 reveal lines
// (rows or columns) in a band of groups that thin out towards its far end;
// lines the band has passed keep what earlier frames drew, since the back
// buffer persists. Pattern 9 reveals 8 x 8 blocks two at a time in a random
// order, each at half strength one step before it is drawn whole.
//
// Only the last step before a compose is drawn when the frame loop catches
// up, so the drawer remembers the progress it last drew for a slot and
// pattern and completes the lines (or blocks) the skipped steps would have
// finished; otherwise half-drawn stripes would stay behind.
#include <array>
#include <cstdint>

#include "graphics/cue.h"
#include "graphics/imageslots.h"
#include "graphics/scenecomposer.h"
#include "platform/platform.h"

namespace graphics {

constexpr int32_t kLineWipePatterns = 9;
constexpr int32_t kBlockPattern = 9;
constexpr int32_t kBlocksAcross = 8;
constexpr int32_t kBlockPairs = TImageSet::kBlockOrderSize / 2;

class TLineWipe {
public:
  explicit TLineWipe(TImageSlots& slots) : slots(slots) {}

  // Draws the item onto the screen and returns the rectangle it drew.
  platform::TRect Draw(const TCue& cue, uint32_t* screen, int32_t width, int32_t height);

private:
  struct TTarget {
    uint32_t* screen;
    int32_t width, height;
  };
  // Lines [first, end) of the pattern's direction, counted from its start.
  void DrawLines(int32_t slot, int32_t pattern, int32_t first, int32_t end, const TTarget& target,
                 platform::TRect& touched) const;
  void DrawBand(int32_t slot, int32_t pattern, int32_t progress, const TTarget& target,
                platform::TRect& touched) const;
  void DrawBlocks(int32_t slot, int32_t progress, bool resumed, const TTarget& target,
                  platform::TRect& touched);
  void DrawBlock(int32_t slot, int32_t block, float opacity, const TTarget& target,
                 platform::TRect& touched) const;
  void ShuffleBlocks(TImageSet& set);
  // The C library's generator, seeded as it is at start.
  int32_t NextRandom();

  TImageSlots& slots;
  int32_t lastSlot = -1, lastPattern = 0, lastProgress = 0;
  uint32_t randomState = 1;
};

// A drawer for the renderer (SetLineWipeDrawer) over its slots.
TLineWipeDrawer LineWipeDrawer(TImageSlots& slots);

}  // namespace graphics
