/*
 * Keeps rasterised glyphs as coverage cells, with a widened outline cell for each when the
 * decoration is a frame. The code map leads from a glyph index to an entry: 0 means not cached, 1
 * to capacity are cells drawn from the font face, and the numbers after that are registered
 * pictures. EnsureGlyph fills a missing entry, after which MapEntry and Cell lead to its pixels.
 * When the font cells run out, all mappings are dropped and filling starts over, so entries must
 * be looked up again after glyphs are ensured. An empty code map marks a cache that has not been
 * created.
 */
#include "text/glyphcache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "config/settings.h"
#include "platform/fonts/glyphrasteriser.h"
#include "qelib/codepage.h"
#include "text/glyphcode.h"

namespace {

// The first row with any coverage and the row after the last; 0, 0 for a
// blank cell.
template <class TRows>
TRows InkedRows(const uint8_t* cell, int32_t width, int32_t height) {
  auto inked = [&](int32_t row) {
    const uint8_t* p = cell + size_t(row) * size_t(width);
    return std::any_of(p, p + width, [](uint8_t v) { return v != 0; });
  };
  // The bottom is exclusive: ink in rows 5 to 18 gives 5 and 19. A blank cell gives two equal
  // values, an empty range.
  int32_t top = 0, bottom = height;
  while (top < bottom && !inked(top)) ++top;
  while (bottom > top && !inked(bottom - 1)) --bottom;
  return {uint16_t(top), uint16_t(top < bottom ? bottom : top)};
}

}  // namespace

// The planes come from calloc, so they must go back through free and not delete.
void GlyphCache::TFreePlane::operator()(uint8_t* plane) const { std::free(plane); }

GlyphCache::TPlane GlyphCache::ZeroPlane(size_t bytes) {
  // At least one byte is requested, because calloc may return null for a size of zero and that
  // would look like a failure.
  auto* plane = static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes, 1), 1));
  if (!plane) throw std::bad_alloc();
  return TPlane(plane);
}

GlyphCache::~GlyphCache() = default;
GlyphCache::GlyphCache(GlyphCache&&) noexcept = default;
GlyphCache& GlyphCache::operator=(GlyphCache&&) noexcept = default;

void GlyphCache::Create(platform::TGlyphRasteriser* fonts, const uint8_t* productTable, int32_t width,
                        int32_t height, int32_t strikeCount, int32_t decorationKind, int32_t cellCount,
                        const std::optional<qelib::TString>& face_, int32_t customCells) {
  Release();
  rasteriser = fonts;
  product = productTable;
  w = std::clamp(width, 1, kMaxCellSize);
  h = std::clamp(height, 1, kMaxCellSize);
  strikes = std::clamp(strikeCount, 0, kMaxStrikes);
  decoration = decorationKind;
  // The custom cells are fixed first and the font cells get what is left, so both together stay
  // within kMaxCells.
  customCapacity = std::clamp(customCells, 1, kMaxCells - 1);
  capacity = std::clamp(cellCount, 1, kMaxCells - customCapacity);
  faceName = face_;
  // Bolder glyphs get a wider outline. FontWidth 0 means 1 strike and radius 1; FontWidth 1 means
  // 5 strikes and radius 2, which turns a 24 by 24 cell into a 28 by 28 frame cell.
  radius = strikes < 2 ? 1 : 2;
  frameWidth = w + 2 * radius;
  frameHeight = h + 2 * radius;
  codeMap.assign(kGlyphIndexCount, 0);
  customList.assign(size_t(customCapacity), 0);
  const size_t cell = size_t(w) * size_t(h), frameCell = size_t(frameWidth) * size_t(frameHeight);
  coverage = ZeroPlane(size_t(capacity) * cell);
  frame = ZeroPlane(size_t(capacity) * frameCell);
  customCoverage = ZeroPlane(size_t(customCapacity) * cell);
  customFrame = ZeroPlane(size_t(customCapacity) * frameCell);
  // Entries count from 1, so the ink tables need one more place than there are cells.
  const size_t entries = size_t(capacity) + size_t(customCapacity) + 1;
  // Until NoteInk measures a cell, its full height counts as inked.
  coverageInk.assign(entries, {0, uint16_t(h)});
  frameInk.assign(entries, {0, uint16_t(frameHeight)});
  scratch.Reset(glyphs::kSupersample * w, glyphs::kSupersample * h);
  if (rasteriser) {
    // The em height: four times the larger side, less the room kept for
    // descenders by the baseline factor.
    const int32_t em = int32_t(float(-glyphs::kSupersample * std::max(w, h)) * baselineFactor);
    const std::string family = faceName ? qelib::Cp932ToUtf8(*faceName) : std::string(kDefaultFontName);
    // The em value is negative, so the face is opened with a positive height.
    face = rasteriser->OpenFace(family, -em);
  }
}

void GlyphCache::Release() {
  face.reset();
  rasteriser = nullptr;
  product = nullptr;
  codeMap = {};
  coverage.reset();
  frame.reset();
  customCoverage.reset();
  customFrame.reset();
  customList = {};
  scratch = {};
  coverageInk = {};
  frameInk = {};
  baselineFactor = kBaselineFactor;
  radius = capacity = w = h = frameWidth = frameHeight = strikes = decoration = used = 0;
  customCapacity = customCount = 0;
  faceName.reset();
}

void GlyphCache::Flush() {
  // The pixels stay until their cells are drawn over. Registered pictures keep their list, so
  // EnsureGlyph can map them again without drawing.
  used = 0;
  std::fill(codeMap.begin(), codeMap.end(), 0);
}

void GlyphCache::EnsureGlyph(std::string_view bytes) {
  const int32_t index = ReadGlyphChar(bytes, 0).index;
  if (index == kNoGlyph || codeMap.empty()) return;
  uint16_t& entry = codeMap[size_t(index)];
  if (entry != 0) return;
  // Registered pictures are searched before the face is used, so they take the place of the font's
  // own glyph. With a capacity of 2048, the first one is entry 2049.
  for (int32_t i = 0; i < customCount; ++i) {
    if (customList[size_t(i)] == index) {
      entry = uint16_t(capacity + i + 1);
      return;
    }
  }
  // This must happen before the new entry is set, or the flush would wipe it too. It also drops
  // glyphs ensured earlier for the same string.
  if (used >= capacity) Flush();
  const int32_t slot = used + 1;
  codeMap[size_t(index)] = uint16_t(slot);
  ++used;
  Rasterise(index, slot);
}

void GlyphCache::Rasterise(int32_t index, int32_t slot) {
  ++renderCount;
  std::fill(scratch.samples.begin(), scratch.samples.end(), 0);
  platform::TGlyphImage glyph;
  const char32_t character = GlyphCharacter(index);
  // Without a face, a character or a successful render, the scratch stays blank. The blank cell is
  // still mapped, so the glyph is not tried again on each call.
  if (face && character != 0 && face->Render(character, glyph)) {
    const int32_t baseline = int32_t(float(h) * baselineFactor * 4.0f);
    // The strikes are extra passes, so 1 strike draws the glyph twice.
    glyphs::DrawStrikes(scratch, glyph, 2 * w, baseline, strikes + 1);
  }
  // This works on the supersampled image and so has to come before Reduce.
  if (index < 256) glyphs::MoveToLeftHalf(scratch, w);
  uint8_t* cell = &coverage[size_t(slot - 1) * size_t(w) * size_t(h)];
  glyphs::Reduce(scratch, w, h, cell);
  if (decoration == 2) {
    uint8_t* frameCell = &frame[size_t(slot - 1) * size_t(frameWidth) * size_t(frameHeight)];
    // After a flush the cell still holds the outline of an earlier glyph.
    std::memset(frameCell, 0, size_t(frameWidth) * size_t(frameHeight));
    glyphs::Dilate(cell, w, h, radius, frameCell);
  }
  NoteInk(uint16_t(slot));
}

// Run this after the planes of an entry have changed, or InkOf returns the rows of the previous
// glyph.
void GlyphCache::NoteInk(uint16_t entry) {
  if (const uint8_t* cell = Cell(entry, false)) coverageInk[entry] = InkedRows<TInkRows>(cell, w, h);
  if (const uint8_t* cell = Cell(entry, true))
    frameInk[entry] = InkedRows<TInkRows>(cell, frameWidth, frameHeight);
}

GlyphCache::TInkRows GlyphCache::InkOf(uint16_t entry, bool framePlane) const {
  // There is no range check: the entry must come from the map of this cache.
  return (framePlane ? frameInk : coverageInk)[entry];
}

void GlyphCache::EnsureString(std::string_view text) {
  text = UntilZero(text);
  for (size_t pos = 0; pos < text.size();) {
    const TGlyphChar c = ReadGlyphChar(text, pos);
    EnsureGlyph(text.substr(pos, size_t(c.length)));
    pos += size_t(c.length);
  }
}

void GlyphCache::MakeCustomFrame(int32_t i) {
  const size_t frameCell = size_t(frameWidth) * size_t(frameHeight);
  uint8_t* dst = &customFrame[size_t(i) * frameCell];
  std::memset(dst, 0, frameCell);
  glyphs::Dilate(&customCoverage[size_t(i) * size_t(w) * size_t(h)], w, h, radius, dst);
}

void GlyphCache::RegisterCustomGlyph(std::string_view code, const TGlyphPicture& picture) {
  const int32_t index = ReadGlyphChar(code, 0).index;
  if (index == kNoGlyph || codeMap.empty()) return;
  int32_t i =
      int32_t(std::find(customList.begin(), customList.begin() + customCount, index) - customList.begin());
  // A code registered before is found and its cell reused. A new one takes the next cell; once the
  // list is full it starts over at cell 0, and the search then covers only codes registered since.
  if (i == customCount) {
    if (customCount >= customCapacity) customCount = 0;
    i = customCount++;
  }
  customList[size_t(i)] = uint16_t(index);
  // The product is taken in 64 bits, since 70000 by 70000 would not fit in 32. Negative sides
  // count as 0, which makes the picture unusable.
  const int64_t needed = int64_t(std::max(0, picture.width)) * std::max(0, picture.height);
  const bool usable = picture.pixels != nullptr && needed > 0;
  glyphs::PictureToCoverage(usable ? picture.pixels : nullptr, picture.width, picture.height, w, h,
                            &customCoverage[size_t(i) * size_t(w) * size_t(h)]);
  if (decoration == 2) MakeCustomFrame(i);
  NoteInk(uint16_t(capacity + i + 1));
}

void GlyphCache::Rebuild(int32_t strikeCount, int32_t decorationKind, int32_t cellCount,
                         const std::optional<qelib::TString>& face_) {
  if (codeMap.empty()) return;
  // Create clears everything, so the registered pictures and the list of mapped glyphs are set
  // aside first.
  const int32_t savedCount = customCount;
  const std::vector<uint16_t> savedList = customList;
  const size_t cell = size_t(w) * size_t(h);
  const std::vector<uint8_t> savedCoverage(customCoverage.get(),
                                           customCoverage.get() + size_t(customCount) * cell);
  const std::vector<uint16_t> savedMap = codeMap;
  // Pointers and sizes are passed by value, so they survive the Release inside Create. The cell
  // size and custom capacity stay the same, which lets the saved coverage be copied back as it is.
  Create(rasteriser, product, w, h, strikeCount, decorationKind, cellCount, face_, customCapacity);
  customCount = savedCount;
  customList = savedList;
  std::copy(savedCoverage.begin(), savedCoverage.end(), customCoverage.get());
  // The saved outline cells were made for the old radius and decoration;
  // they are made again from the kept coverage instead.
  for (int32_t i = 0; i < customCount; ++i) {
    if (decoration == 2) MakeCustomFrame(i);
    // The entry is worked out anew because the capacity before the custom cells may have changed.
    NoteInk(uint16_t(capacity + i + 1));
  }
  // The custom list must be back by now, or registered codes would be drawn from the face. Entries
  // are renumbered in index order.
  for (int32_t index = 0; index < kGlyphIndexCount; ++index) {
    if (savedMap[size_t(index)] != 0) EnsureGlyph(GlyphBytes(index));
  }
}

bool GlyphCache::FrameOffset(int32_t& dx, int32_t& dy) const {
  if (decoration != 2) return false;
  // The outline cell is larger by the radius on each side, so it starts that far up and to the
  // left. Without a frame the arguments stay untouched.
  dx = dy = -radius;
  return true;
}

void GlyphCache::CellSize(int32_t& width, int32_t& height) const {
  width = w;
  height = h;
}

uint16_t GlyphCache::MapEntry(int32_t index) const {
  return index >= 0 && index < int32_t(codeMap.size()) ? codeMap[size_t(index)] : 0;
}

const uint8_t* GlyphCache::Cell(uint16_t entry, bool framePlane) const {
  if (entry == 0 || codeMap.empty()) return nullptr;
  const size_t size = framePlane ? size_t(frameWidth) * size_t(frameHeight) : size_t(w) * size_t(h);
  if (entry <= capacity) return &(framePlane ? frame : coverage)[size_t(entry - 1) * size];
  // With a capacity of 2048, entry 2050 is custom cell 1. Entries beyond the last custom cell give
  // null.
  const int32_t i = entry - capacity - 1;
  if (i >= customCapacity) return nullptr;
  return &(framePlane ? customFrame : customCoverage)[size_t(i) * size];
}
