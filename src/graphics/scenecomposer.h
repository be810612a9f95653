#pragma once
// Composition with dirty cells. The screen is cut into 32 x 32 cells; a
// frame repaints only the cells whose content can have changed since the
// last frame, and within those cells skips every item hidden under a later
// opaque one, so a typing frame repaints little more than the new
// character's line. The changed area is reported as one rectangle per row
// of cells.
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "graphics/blendtables.h"
#include "graphics/cue.h"
#include "platform/platform.h"

class TImage;
class TImageSlots;
class TFontSlots;

// Draws a line wipe item over the whole screen and returns what it touched.
using TLineWipeDrawer =
    std::function<platform::TRect(const TCue&, uint32_t* screen, int32_t width, int32_t height)>;

// What the items are drawn with.
struct TSceneCanvas {
  uint32_t* screen = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  const graphics::TBlendTables* tables = nullptr;
  const TImageSlots* images = nullptr;
  const TFontSlots* fonts = nullptr;
  const TLineWipeDrawer* lineWipe = nullptr;
};

class TSceneComposer {
public:
  static constexpr int32_t kCellWidth = 32;
  static constexpr int32_t kCellHeight = 32;

  // What the last Compose did, for tests and benchmarks.
  struct TStats {
    int32_t unchangedPrefix = 0;
    int32_t dirtyCells = 0;      // cells marked from the previous list
    int32_t repaintedCells = 0;  // distinct cells anything was drawn into
    int32_t cellDraws = 0;       // cells drawn, counted once per item
  };

  void Init(int32_t screenWidth, int32_t screenHeight);
  void Release();

  int32_t CellsAcross() const { return cellsAcross; }
  int32_t CellsDown() const { return cellsDown; }

  // Repaints what changed from previous to current and fills the union and
  // the row rectangles; returns min(maxRects, cells down), the number of
  // row rectangles filled (0 when rects is null). previous is the list the
  // last call was given as current (or empty), with text items whose font
  // was rebuilt since given another revision.
  int32_t Compose(const TSceneCanvas& canvas, std::span<const TCue> previous, std::span<const TCue> current,
                  platform::TRect& unionRect, platform::TRect* rects, int32_t maxRects);

  const TStats& LastStats() const { return stats; }

private:
  // An item's visible area on the screen; for an image also the image and
  // the pixel of it at the area's top-left corner.
  struct TItem {
    platform::TRect rect;
    const TImage* image = nullptr;
    int32_t imageX = 0, imageY = 0;
  };
  // A box of cells: columns c0 to c1 - 1, rows r0 to r1 - 1.
  struct TCellBox {
    int32_t c0 = 0, r0 = 0, c1 = 0, r1 = 0;
    bool Empty() const { return c0 >= c1 || r0 >= r1; }
  };
  // The cells a rectangle touches; the smallest box holding both.
  static TCellBox CellsOf(const platform::TRect& r);
  static TCellBox Union(const TCellBox& a, const TCellBox& b);
  struct TOutput {
    platform::TRect* unionRect = nullptr;
    platform::TRect* rects = nullptr;
    int32_t maxRects = 0;
  };

  TItem Measure(const TSceneCanvas& canvas, const TCue& cue) const;
  // Marks the cells of a previous item. Cells where its image is wholly
  // transparent are left out, unless the slot changed under the item since
  // (revised), when the slot no longer tells where the item showed nothing.
  void MarkDirty(const TSceneCanvas& canvas, const TCue& cue, bool revised);
  // Marks the cells of the characters in which now's text differs from
  // before's and returns the box of those characters.
  platform::TRect MarkTextChange(const TSceneCanvas& canvas, const TCue& before, const TCue& now);
  // Both look only at the cells inside limit; Paint draws only inside clip.
  void MarkOwner(const TItem& item, const TCue& cue, int32_t j, bool clearsDirty, const TCellBox& limit);
  void Paint(const TSceneCanvas& canvas, const TItem& item, const TCue& cue, int32_t j, bool dirtyOnly,
             const TCellBox& limit, const platform::TRect& clip, TOutput& out);
  // Marks a cell dirty, counting it and growing the box of dirty cells.
  void MarkCell(int32_t row, int32_t col);
  void AddWipeArea(const platform::TRect& touched, TOutput& out);
  void DrawBand(const TSceneCanvas& canvas, const TItem& item, const TCue& cue,
                const platform::TRect& band) const;

  int32_t screenWidth = 0, screenHeight = 0;
  int32_t cellsAcross = 0, cellsDown = 0;
  std::vector<uint8_t> dirty;
  int32_t dirtyCount = 0;
  TCellBox dirtyBox;  // the smallest box holding every dirty cell
  std::vector<uint16_t> owner;
  std::vector<uint8_t> painted;
  std::vector<TItem> items;
  TStats stats;
};
