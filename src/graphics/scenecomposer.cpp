/*
 * Redraws the screen from one list of cues to the next, working on a grid of cells so that
 * unchanged areas are left alone. Compose finds the leading items both lists share, marks the
 * cells the remaining old items covered as dirty, measures the new list, and records for each cell
 * the topmost item that covers it opaquely. Shared items are then repainted in dirty cells only,
 * and later ones are drawn whole, bottom to top. The dirty, owner and painted grids are refilled
 * by each call, while the measured items carry over to the next. Init must size the grids before
 * Compose runs.
 */
#include "graphics/scenecomposer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

#include "graphics/fontslots.h"
#include "graphics/imageblit.h"
#include "graphics/imageslots.h"
#include "graphics/tileclasses.h"

using platform::TRect;

namespace {

// Rectangles that do not overlap give a result whose right or bottom lies before its left or top,
// so callers test Empty() before using it.
TRect Intersect(const TRect& a, const TRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
}

// Grows a rectangle to hold another. Starting from left = width, top = height, right = bottom = 0,
// the first rectangle on the screen replaces all four edges, so no separate "nothing yet" flag is
// needed.
void Include(TRect& to, const TRect& r) {
  to.left = std::min(to.left, r.left);
  to.top = std::min(to.top, r.top);
  to.right = std::max(to.right, r.right);
  to.bottom = std::max(to.bottom, r.bottom);
}

TRect RectOf(int32_t x, int32_t y, int32_t w, int32_t h) { return {x, y, x + w, y + h}; }

// The glyph records a shaped-text item carries.
struct TShapedRecords {
  // Only the first count entries are filled; the conversion to a span exposes just those.
  std::array<TShapedRecord, kShapedRecordsPerItem> records;
  size_t count = 0;
  operator std::span<const TShapedRecord>() const { return {records.data(), count}; }
};

// Copies the records out of the cue's text bytes. textLength counts bytes here: a negative length
// gives no records, a trailing partial record is dropped, and the count is capped at what the
// array holds. The assertion keeps that cap within the text buffer, so the copy cannot read past
// it.
TShapedRecords ShapedRecords(const TCue& cue) {
  static_assert(sizeof(TShapedRecord) * kShapedRecordsPerItem <= TCue::kTextCapacity);
  TShapedRecords out;
  out.count = std::min(size_t(std::max<int16_t>(cue.textLength, 0)) / sizeof(TShapedRecord),
                       size_t(kShapedRecordsPerItem));
  std::memcpy(out.records.data(), cue.text, out.count * sizeof(TShapedRecord));
  return out;
}

// Shaped text is left out on purpose: its bytes are records rather than a string, so it takes
// neither the text-only path nor the reuse of measured boxes.
bool IsText(const TCue& cue) { return cue.kind == kCueText || cue.kind == kCueFrameText; }

// True when now is before with nothing but its text changed: the
// typewriter's step, a line emptied for a new page, a line replaced.
bool OnlyTextDiffers(const TCue& before, const TCue& now) {
  // Puts the new text and length into a copy of the old cue and compares that, so whatever else
  // SameCue looks at must still match.
  if (!IsText(before) || before.kind != now.kind) return false;
  TCue same = before;
  same.textLength = now.textLength;
  std::memcpy(same.text, now.text, sizeof same.text);
  return SameCue(same, now);
}

// True when every changed item of the frame changed its text alone: then
// only the boxes of the characters that differ need repainting, every item
// included.
bool OnlyTextChanged(std::span<const TCue> previous, std::span<const TCue> current, size_t p) {
  // With p at the end nothing changed, and the ordinary path already does no work. Lists of
  // different length mean an item came or went, which is more than a text change.
  if (previous.size() != current.size() || p == current.size()) return false;
  for (size_t i = p; i < current.size(); ++i) {
    // A text-only frame sends all its items through Paint and never reaches the loop that runs
    // line wipes, so a wipe at or after p rules that path out.
    if (current[i].kind == kCueLineWipe) return false;
    if (!SameCue(previous[i], current[i]) && !OnlyTextDiffers(previous[i], current[i])) return false;
  }
  return true;
}

// The number of leading bytes two texts share.
size_t SharedTextBytes(const TCue& a, const TCue& b) {
  // Stops at the terminator or the first difference: "abc" and "abd" share 2 bytes, "abc" and
  // "abcd" share 3.
  size_t n = 0;
  while (n < TCue::kTextCapacity && a.text[n] != 0 && a.text[n] == b.text[n]) ++n;
  return n;
}

// Whether the item at i stays the same image item with a new revision: its
// slot changed under it between the two lists.
bool Revised(std::span<const TCue> previous, std::span<const TCue> current, size_t i) {
  // Expects i to be inside the previous list; only the current one may be shorter.
  return i < current.size() && previous[i].kind == kCueImage && current[i].kind == kCueImage &&
         previous[i].slot == current[i].slot && previous[i].revision != current[i].revision;
}

}  // namespace

// The cells a rectangle touches, as a half-open box: starts round down and ends round up. Were
// cells 32 wide, pixels 10 to 100 would give columns 0 up to but not including 4.
TSceneComposer::TCellBox TSceneComposer::CellsOf(const TRect& r) {
  if (r.Empty()) return {};
  return {r.left / kCellWidth, r.top / kCellHeight, (r.right + kCellWidth - 1) / kCellWidth,
          (r.bottom + kCellHeight - 1) / kCellHeight};
}

// An empty box covers no cell, so its corners must not stretch the result.
TSceneComposer::TCellBox TSceneComposer::Union(const TCellBox& a, const TCellBox& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  return {std::min(a.c0, b.c0), std::min(a.r0, b.r0), std::max(a.c1, b.c1), std::max(a.r1, b.r1)};
}

void TSceneComposer::Init(int32_t width, int32_t height) {
  screenWidth = std::max(0, width);
  screenHeight = std::max(0, height);
  // Rounding up gives a partly filled last column or row its own cells, so the right and bottom
  // edges of the screen are tracked too.
  cellsAcross = (screenWidth + kCellWidth - 1) / kCellWidth;
  cellsDown = (screenHeight + kCellHeight - 1) / kCellHeight;
  const size_t cells = size_t(cellsAcross) * size_t(cellsDown);
  dirty.assign(cells, 0);
  owner.assign(cells, 0);
  painted.assign(cells, 0);
  // With no measured items left, the next Compose measures its whole list instead of reusing boxes
  // clipped to the old screen size.
  items.clear();
  stats = {};
}

void TSceneComposer::Release() {
  dirty = {};
  owner = {};
  painted = {};
  items = {};
  // The sizes are reset with the grids because cell indices are computed from them; Init has to
  // run again before anything is composed.
  screenWidth = screenHeight = cellsAcross = cellsDown = 0;
}

// Finds the on-screen area of a cue. A missing slot or font, an image without pixels or an area
// off the screen gives an empty item, which the marking and painting steps skip. The image pointer
// is borrowed from the slot; Compose measures images anew on each call, so it does not carry over
// a stale one.
TSceneComposer::TItem TSceneComposer::Measure(const TSceneCanvas& canvas, const TCue& cue) const {
  const TRect screen{0, 0, screenWidth, screenHeight};
  TItem item;
  switch (cue.kind) {
    case kCueImage: {
      const TImageSet* set = canvas.images ? canvas.images->Slot(cue.slot) : nullptr;
      if (!set || set->Empty() || !set->First().HasPixels()) break;
      graphics::TClippedBlit clip;
      if (!graphics::ClipBlit(set->First(), screenWidth, screenHeight, cue.x, cue.y, cue.sourceX, cue.sourceY,
                              cue.width, cue.height, clip)) {
        break;
      }
      item.rect = RectOf(clip.dx, clip.dy, clip.width, clip.height);
      item.image = &set->First();
      // The pixel of the image that lands on the top left corner of the clipped rectangle; later
      // steps add their distance from that corner to it.
      item.imageX = clip.ox;
      item.imageY = clip.oy;
      break;
    }
    case kCueFill:
    case kCueRefresh:
    case kCueOpaqueHole:
      item.rect = Intersect(RectOf(cue.x, cue.y, cue.width, cue.height), screen);
      break;
    case kCueText:
    case kCueFrameText:
      if (const GlyphCache* cache = canvas.fonts ? canvas.fonts->Cache(cue.slot) : nullptr) {
        const TGlyphRect r =
            cache->Extent(cue.text, cue.x, cue.y, cue.textWidth, cue.textHeight, cue.kind == kCueFrameText);
        item.rect = Intersect({r.left, r.top, r.right, r.bottom}, screen);
      }
      break;
    case kCueShapedText:
      if (const TShapedFont* font = canvas.fonts ? canvas.fonts->Shaped().At(cue.slot) : nullptr) {
        const TGlyphRect r = font->Extent(ShapedRecords(cue), cue.x, cue.y);
        item.rect = Intersect({r.left, r.top, r.right, r.bottom}, screen);
      }
      break;
    default:
      break;  // a line wipe reports its area when it draws
  }
  // Resets the whole item, so an item with an empty rectangle never keeps an image pointer.
  if (item.rect.Empty()) item = TItem{};
  return item;
}

// Marks the cells of the characters that differ and returns the box around them, or an empty one.
// Both strings count: the old characters must be erased and the new ones drawn. One font serves
// both, since the cues differ in their text alone.
TRect TSceneComposer::MarkTextChange(const TSceneCanvas& canvas, const TCue& before, const TCue& now) {
  const GlyphCache* cache = canvas.fonts ? canvas.fonts->Cache(now.slot) : nullptr;
  if (!cache) return {};
  // Characters that end inside the shared bytes are the same in both and
  // stand in the same place; the others are drawn or drawn over.
  const size_t shared = SharedTextBytes(before, now);
  const TRect screen{0, 0, screenWidth, screenHeight};
  TRect changed{screenWidth, screenHeight, 0, 0};
  for (const TCue* cue : {&before, &now}) {
    const TGlyphRect r = cache->Extent(cue->text, cue->x, cue->y, cue->textWidth, cue->textHeight,
                                       cue->kind == kCueFrameText, shared);
    const TRect box = Intersect({r.left, r.top, r.right, r.bottom}, screen);
    if (box.Empty()) continue;
    Include(changed, box);
    for (int32_t row = box.top / kCellHeight; row < (box.bottom + kCellHeight - 1) / kCellHeight; ++row) {
      for (int32_t col = box.left / kCellWidth; col < (box.right + kCellWidth - 1) / kCellWidth; ++col) {
        MarkCell(row, col);
      }
    }
  }
  return changed.Empty() ? TRect{} : changed;
}

// Marks the cells an old item covered, so that whatever lies there now is repainted.
void TSceneComposer::MarkDirty(const TSceneCanvas& canvas, const TCue& cue, bool revised) {
  const TItem item = Measure(canvas, cue);
  if (item.rect.Empty()) return;
  const TRect& r = item.rect;
  for (int32_t row = r.top / kCellHeight; row < (r.bottom + kCellHeight - 1) / kCellHeight; ++row) {
    for (int32_t col = r.left / kCellWidth; col < (r.right + kCellWidth - 1) / kCellWidth; ++col) {
      // The image measured here is the one now in the slot. After a revision its transparent parts
      // say nothing about what the earlier picture drew, so the shortcut is skipped and all
      // touched cells are marked.
      if (item.image && !revised) {
        // Where the image is wholly transparent, it never changed the cell.
        const TRect part = Intersect(r, RectOf(col * kCellWidth, row * kCellHeight, kCellWidth, kCellHeight));
        // Turns the screen position into an image position. With r.left = 10, imageX = 5 and a
        // part starting at 32, the test starts at image column 32 - 10 + 5 = 27.
        if (graphics::RegionTransparent(*item.image, part.left - r.left + item.imageX,
                                        part.top - r.top + item.imageY, part.right - part.left,
                                        part.bottom - part.top)) {
          continue;
        }
      }
      MarkCell(row, col);
    }
  }
}

// Records item j as owner of the cells it hides completely, so Paint can skip the items below it
// there. Must be called with rising j: a later item overwrites an earlier one, which leaves the
// topmost.
void TSceneComposer::MarkOwner(const TItem& item, const TCue& cue, int32_t j, bool clearsDirty,
                               const TCellBox& limit) {
  if (item.rect.Empty()) return;
  // Only a full-strength draw in mode 0 hides what is below. A hole draws nothing itself but still
  // claims its cells, which keeps lower items from painting there.
  const bool opaqueDraw = cue.opacity == 1.0f && cue.mode == 0;
  if (!(cue.kind == kCueOpaqueHole || (opaqueDraw && (cue.kind == kCueImage || cue.kind == kCueFill)))) {
    return;
  }
  const TRect& r = item.rect;
  // An image without a tile map is opaque everywhere or nowhere.
  const bool checkTiles = item.image && !item.image->tileClasses.empty();
  if (item.image && !checkTiles && item.image->alpha) return;
  // Rounds inwards, the opposite of the marking steps, because a partly covered cell still shows
  // what is below. Were cells 32 wide, pixels 10 to 100 would touch columns 0 to 3 but own only 1
  // and 2.
  const int32_t r0 = std::max(limit.r0, (r.top + kCellHeight - 1) / kCellHeight);
  const int32_t r1 = std::min(limit.r1, r.bottom / kCellHeight);
  const int32_t c0 = std::max(limit.c0, (r.left + kCellWidth - 1) / kCellWidth);
  const int32_t c1 = std::min(limit.c1, r.right / kCellWidth);
  for (int32_t row = r0; row < r1; ++row) {
    for (int32_t col = c0; col < c1; ++col) {
      if (checkTiles &&
          !graphics::RegionOpaque(*item.image, col * kCellWidth - r.left + item.imageX,
                                  row * kCellHeight - r.top + item.imageY, kCellWidth, kCellHeight)) {
        continue;
      }
      const size_t cell = size_t(row * cellsAcross + col);
      // The index is stored in 16 bits, so a list must stay below 65536 items.
      owner[cell] = uint16_t(j);
      // A changed opaque item is drawn whole later, so nothing below needs repainting in this
      // cell.
      if (clearsDirty) dirty[cell] = 0;
    }
  }
}

// Draws the part of an item inside one band. Paint skips empty items, and Measure sets the image
// along with any non-empty image rectangle, so the pointer can be used here unchecked.
void TSceneComposer::DrawBand(const TSceneCanvas& canvas, const TItem& item, const TCue& cue,
                              const TRect& band) const {
  const int32_t w = band.right - band.left, h = band.bottom - band.top;
  switch (cue.kind) {
    case kCueImage:
      // The band's distance from the item's corner moves the source by the same amount, so
      // neighbouring bands join up. BlitImage gets the image's own x and y added, unlike the tile
      // checks.
      graphics::BlitImage(*item.image, *canvas.tables, canvas.screen, screenWidth, screenHeight, band.left,
                          band.top, item.image->x + item.imageX + band.left - item.rect.left,
                          item.image->y + item.imageY + band.top - item.rect.top, w, h, cue.opacity,
                          cue.mode);
      break;
    case kCueFill:
      graphics::FillRect(*canvas.tables, canvas.screen, screenWidth, screenHeight, band.left, band.top, w, h,
                         cue.colour, cue.opacity, cue.mode);
      break;
    case kCueText:
    case kCueFrameText:
      if (const GlyphCache* cache = canvas.fonts->Cache(cue.slot)) {
        // The string is laid out from the cue's own position each time and the band serves only as
        // a clip, so the glyphs do not shift with how the cells were grouped.
        cache->DrawString({canvas.screen, screenWidth, screenHeight, screenWidth},
                          {band.left, band.top, band.right, band.bottom}, cue.x, cue.y, cue.text, cue.colour,
                          cue.opacity, cue.textWidth, cue.textHeight, cue.kind == kCueFrameText);
      }
      break;
    case kCueShapedText:
      if (const TShapedFont* font = canvas.fonts->Shaped().At(cue.slot)) {
        font->Draw({canvas.screen, screenWidth, screenHeight, screenWidth},
                   {band.left, band.top, band.right, band.bottom}, cue.x, cue.y, ShapedRecords(cue),
                   cue.colour, cue.opacity, canvas.fonts->Product());
      }
      break;
    default:
      break;  // refresh regions and holes draw nothing; the band still counts
  }
}

// Counts a cell once however many items touch it, and grows the dirty box so that it holds all
// marked cells.
void TSceneComposer::MarkCell(int32_t row, int32_t col) {
  uint8_t& mark = dirty[size_t(row * cellsAcross + col)];
  if (mark != 0) return;
  mark = 1;
  ++dirtyCount;
  dirtyBox = Union(dirtyBox, {col, row, col + 1, row + 1});
}

// Draws the wanted cells of one item row by row, within limit and clip, and reports the bands
// drawn. With dirtyOnly set, clean cells are passed over.
void TSceneComposer::Paint(const TSceneCanvas& canvas, const TItem& item, const TCue& cue, int32_t j,
                           bool dirtyOnly, const TCellBox& limit, const TRect& clip, TOutput& out) {
  const TRect& r = item.rect;
  if (r.Empty()) return;
  const int32_t c0 = std::max(limit.c0, r.left / kCellWidth);
  const int32_t c1 = std::min(limit.c1, (r.right + kCellWidth - 1) / kCellWidth);
  const int32_t r0 = std::max(limit.r0, r.top / kCellHeight);
  const int32_t r1 = std::min(limit.r1, (r.bottom + kCellHeight - 1) / kCellHeight);
  for (int32_t row = r0; row < r1; ++row) {
    const size_t base = size_t(row) * size_t(cellsAcross);
    auto wanted = [&](int32_t col) {
      const size_t cell = base + size_t(col);
      // The owner itself and the items above it draw, those below do not: in a cell owned by item
      // 3, items 0 to 2 are skipped. The initial owner 0 holds nobody back.
      return (!dirtyOnly || dirty[cell] != 0) && owner[cell] <= j;
    };
    for (int32_t col = c0; col < c1;) {
      if (!wanted(col)) {
        ++col;
        continue;
      }
      // Neighbouring wanted cells in a row are joined into one band, which saves a draw call per
      // cell.
      const int32_t start = col;
      while (col < c1 && wanted(col)) ++col;
      const TRect band = Intersect(Intersect(r, clip), RectOf(start * kCellWidth, row * kCellHeight,
                                                              (col - start) * kCellWidth, kCellHeight));
      if (band.Empty()) continue;
      DrawBand(canvas, item, cue, band);
      // Counts a cell again for each item drawn in it, whereas the painted grid notes it once.
      stats.cellDraws += col - start;
      Include(*out.unionRect, band);
      // Rows beyond the last rectangle share it: with 4 rectangles, rows 3, 4 and 5 all widen
      // number 3.
      if (out.maxRects > 0) Include(out.rects[std::min(row, out.maxRects - 1)], band);
      std::fill(painted.begin() + ptrdiff_t(base) + start, painted.begin() + ptrdiff_t(base) + col, 1);
    }
  }
}

int32_t TSceneComposer::Compose(const TSceneCanvas& canvas, std::span<const TCue> previous,
                                std::span<const TCue> current, TRect& unionRect, TRect* rects,
                                int32_t maxRects) {
  // Inverted on purpose, as the starting value for Include; rectangles that nothing is drawn into
  // are returned this way.
  const TRect empty{screenWidth, screenHeight, 0, 0};
  // At most one rectangle per cell row is used, and none when rects is null. This count is also
  // the return value.
  const int32_t filled = rects ? std::clamp(maxRects, 0, cellsDown) : 0;
  unionRect = empty;
  std::fill(rects, rects + filled, empty);
  TOutput out{&unionRect, rects, filled};

  // Items from the first difference on count as changed even if equal, since they lie above it.
  // Going from A, B, C to A, X, C gives p = 1: B and C mark their cells, A is repainted there,
  // then X and C are drawn whole.
  size_t p = 0;
  while (p < previous.size() && p < current.size() && SameCue(previous[p], current[p])) ++p;

  std::fill(dirty.begin(), dirty.end(), 0);
  dirtyCount = 0;
  dirtyBox = {};
  std::fill(owner.begin(), owner.end(), 0);
  std::fill(painted.begin(), painted.end(), 0);
  stats.cellDraws = 0;
  // A frame whose items changed their text alone (typing, a page emptied)
  // repaints the cells of the characters that differ, every item in them
  // from the bottom up; items that cover such a cell opaquely still hide
  // what lies below, but no cell is dropped from the repaint. Within those
  // cells only the pixels of those characters can change, so the repaint is
  // cut to the box holding them.
  const bool textOnly = OnlyTextChanged(previous, current, p);
  const TRect screen{0, 0, screenWidth, screenHeight};
  // In a text-only frame the clip starts out inverted and grows with each changed box; otherwise
  // it is the whole screen.
  TRect repaintClip = textOnly ? empty : screen;
  for (size_t i = p; i < previous.size(); ++i) {
    if (!textOnly) {
      MarkDirty(canvas, previous[i], Revised(previous, current, i));
    } else if (!SameCue(previous[i], current[i])) {
      // Indexing the current list with i is valid here because text-only frames have lists of
      // equal length.
      const TRect changed = MarkTextChange(canvas, previous[i], current[i]);
      if (!changed.Empty()) Include(repaintClip, changed);
    }
  }
  // Taken before MarkOwner clears marks, so it tells how many cells the old items dirtied.
  const int32_t dirtyCells = dirtyCount;
  // Repaints of unchanged items look only inside the box of the dirty
  // cells. Owners matter only where something is drawn: in that box and,
  // unless only text changed, under the changed items, which are drawn
  // whole; an unchanged frame looks at no cell at all.
  const TCellBox everywhere{0, 0, cellsAcross, cellsDown};
  // The items of the previous list are those the last call measured; an
  // unchanged text item keeps its box, as measuring walks its string.
  const size_t measured = items.size();
  items.resize(current.size());
  TCellBox ownersBox = dirtyBox;
  for (size_t j = 0; j < current.size(); ++j) {
    if (j >= p || j >= measured || !IsText(current[j])) items[j] = Measure(canvas, current[j]);
    if (!textOnly && j >= p) ownersBox = Union(ownersBox, CellsOf(items[j].rect));
  }
  // All owners must be known before the first Paint, since a low item has to see what a higher one
  // will cover.
  for (size_t j = 0; j < current.size(); ++j) {
    MarkOwner(items[j], current[j], int32_t(j), !textOnly && j >= p, ownersBox);
  }

  // In a text-only frame the first loop repaints the complete list inside the dirty cells and the
  // second has nothing left to do.
  const size_t repaintedBelow = textOnly ? current.size() : p;
  if (dirtyCells > 0) {
    for (size_t j = 0; j < repaintedBelow; ++j) {
      Paint(canvas, items[j], current[j], int32_t(j), true, dirtyBox, repaintClip, out);
    }
  }
  for (size_t j = repaintedBelow; j < current.size(); ++j) {
    if (current[j].kind != kCueLineWipe) {
      Paint(canvas, items[j], current[j], int32_t(j), false, everywhere, repaintClip, out);
    } else if (canvas.lineWipe && *canvas.lineWipe) {
      // The wipe draws on the screen itself and returns the area it touched. Clipping that area
      // keeps the cell indices in AddWipeArea within the grid.
      const TRect touched =
          Intersect((*canvas.lineWipe)(current[j], canvas.screen, screenWidth, screenHeight),
                    {0, 0, screenWidth, screenHeight});
      AddWipeArea(touched, out);
    }
  }

  stats.unchangedPrefix = int32_t(p);
  stats.dirtyCells = dirtyCells;
  stats.repaintedCells = int32_t(std::count(painted.begin(), painted.end(), 1));
  return filled;
}

// Reports a wipe's area as Paint would: split by cell row for the rectangles, and rounded outwards
// to whole cells for the painted grid.
void TSceneComposer::AddWipeArea(const TRect& touched, TOutput& out) {
  if (touched.Empty()) return;
  Include(*out.unionRect, touched);
  for (int32_t row = touched.top / kCellHeight; row < (touched.bottom + kCellHeight - 1) / kCellHeight;
       ++row) {
    const TRect band = Intersect(touched, {0, row * kCellHeight, screenWidth, (row + 1) * kCellHeight});
    if (out.maxRects > 0) Include(out.rects[std::min(row, out.maxRects - 1)], band);
    const size_t base = size_t(row) * size_t(cellsAcross);
    std::fill(painted.begin() + ptrdiff_t(base) + band.left / kCellWidth,
              painted.begin() + ptrdiff_t(base) + (band.right + kCellWidth - 1) / kCellWidth, 1);
  }
}
