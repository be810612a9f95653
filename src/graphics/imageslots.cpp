/*
 * Keeps the numbered image slots and routes each operation on a slot to the code that loads, edits
 * or draws its images. Init must run first, because it creates the slots and stores the blend
 * tables that the operations use. Calls that fill a slot empty it through Fresh before checking
 * their input, so a rejected source leaves it empty, while CopySlot leaves its target alone when
 * either number is invalid. Numbers out of range are ignored or answered with null, zero or false.
 */
#include "graphics/imageslots.h"

#include <algorithm>

#include "graphics/colourtone.h"
#include "graphics/imageblit.h"
#include "graphics/imageedit.h"
#include "graphics/pixel.h"
#include "graphics/sgloader.h"
#include "graphics/tileclasses.h"

using namespace graphics;

namespace {
// The most pixels an exported bitmap spans beyond its image's own: a canvas
// of 4096 x 4096, far more than any screen the game draws.
constexpr size_t kMaxExportPixels = size_t(4096) * 4096;
}  // namespace

void TImageSlots::Init(int32_t count, const TBlendTables& sharedTables) {
  // Only the address is kept, so the caller's tables must outlive the use of these slots.
  tables = &sharedTables;
  slots.assign(static_cast<size_t>(std::max(0, count)), TImageSet{});
  for (TImageSet& set : slots) set.tables = tables;
  dynamicInUse.assign(kDynamicCount, false);
}

void TImageSlots::Release() {
  slots.clear();
  dynamicInUse.clear();
}

// Null for a number out of range. The pointer goes stale when Init or Release rebuilds the list.
TImageSet* TImageSlots::Slot(int32_t slot) {
  return slot >= 0 && slot < SlotCount() ? &slots[static_cast<size_t>(slot)] : nullptr;
}

const TImageSet* TImageSlots::Slot(int32_t slot) const {
  return slot >= 0 && slot < SlotCount() ? &slots[static_cast<size_t>(slot)] : nullptr;
}

// Reserves the lowest free number and returns -1 when none is left. The slot's contents are not
// touched, so images from an earlier use stay until something fills or releases the slot.
int32_t TImageSlots::AllocateDynamicSlot() {
  for (size_t i = 0; i < dynamicInUse.size(); ++i) {
    if (!dynamicInUse[i]) {
      dynamicInUse[i] = true;
      return kDynamicFirst + static_cast<int32_t>(i);
    }
  }
  return -1;
}

void TImageSlots::FreeDynamicSlot(int32_t slot) {
  // Subtracted in 64 bits so that an extreme slot number cannot wrap into the valid range. Freeing
  // only drops the reservation; the images need ReleaseSlot.
  const int64_t i = int64_t(slot) - kDynamicFirst;
  if (i >= 0 && i < static_cast<int64_t>(dynamicInUse.size())) dynamicInUse[static_cast<size_t>(i)] = false;
}

TImageSet* TImageSlots::Fresh(int32_t slot) {
  TImageSet* set = Slot(slot);
  if (set) {
    set->Clear();
    set->tables = tables;
  }
  return set;
}

bool TImageSlots::LoadImageFile(int32_t slot, const uint8_t* bytes, size_t size) {
  TImageSet* set = Fresh(slot);
  return set && graphics::LoadImageFile(bytes, size, *set, *tables);
}

void TImageSlots::CopyScreen(int32_t slot, const uint32_t* screen, int32_t screenWidth, int32_t screenHeight,
                             bool alpha) {
  TImageSet* set = Fresh(slot);
  if (!set || screen == nullptr || screenWidth <= 0 || screenHeight <= 0) return;
  TImage image;
  image.width = image.canvasWidth = screenWidth;
  image.height = image.canvasHeight = screenHeight;
  image.alpha = alpha;
  const size_t count = size_t(screenWidth) * size_t(screenHeight);
  image.pixels.resize(count);
  // Clearing the fourth byte means opaque, as it holds inverted alpha, whatever the screen had
  // there.
  for (size_t i = 0; i < count; ++i) image.pixels[i] = screen[i] & kColourMask;
  // Needs the finished pixels, and must come before the image is moved into the set.
  BuildTileClasses(image, *tables);
  set->Images().push_back(std::move(image));
}

void TImageSlots::CopyBitmap(int32_t slot, const TPixelPlane& bitmap, int32_t x, int32_t y, int32_t width,
                             int32_t height) {
  TImageSet* set = Fresh(slot);
  // The plane must hold at least width * height pixels, since the rows below are indexed without
  // further checks.
  if (!set || bitmap.pixels.size() < size_t(std::max(0, bitmap.width)) * size_t(std::max(0, bitmap.height)))
    return;
  // Clips the rectangle to the bitmap: x = -10 with width 50 on a bitmap 100 wide copies columns 0
  // to 39. The new image is only as large as what remains.
  const int64_t left = std::max<int64_t>(0, x), top = std::max<int64_t>(0, y);
  const int64_t right = std::min<int64_t>(bitmap.width, int64_t(x) + width);
  const int64_t bottom = std::min<int64_t>(bitmap.height, int64_t(y) + height);
  if (left >= right || top >= bottom) return;
  TImage image;
  image.width = image.canvasWidth = int32_t(right - left);
  image.height = image.canvasHeight = int32_t(bottom - top);
  image.alpha = bitmap.alpha;
  image.pixels.reserve(size_t(image.width) * size_t(image.height));
  for (int64_t row = top; row < bottom; ++row) {
    const uint32_t* src = &bitmap.pixels[size_t(row) * size_t(bitmap.width)];
    for (int64_t col = left; col < right; ++col) {
      const uint32_t p = src[col];
      // The bitmap stores plain alpha and the image inverted alpha, so 255 becomes 0 and 64
      // becomes 191. Export turns it back.
      image.pixels.push_back((p & kColourMask) | ((255 - PixelX(p)) << 24));
    }
  }
  BuildTileClasses(image, *tables);
  set->Images().push_back(std::move(image));
}

void TImageSlots::CopySlot(int32_t slot, int32_t source) {
  const TImageSet* from = Slot(source);
  TImageSet* to = Slot(slot);
  if (!from || !to || slot == source) return;
  // Assigned in place, so a slot that holds a picture of the same size (a
  // transition's saved screen) keeps its memory rather than faulting in new.
  *to = *from;
}

// The slot itself remains and can be filled again.
void TImageSlots::ReleaseSlot(int32_t slot) { Fresh(slot); }

void TImageSlots::CanvasSize(int32_t slot, int32_t& width, int32_t& height) const {
  const TImageSet* set = Slot(slot);
  width = set ? set->First().canvasWidth : 0;
  height = set ? set->First().canvasHeight : 0;
}

void TImageSlots::Expand(int32_t slot, int32_t index) {
  TImageSet* set = Slot(slot);
  // Expands a single image of the set. The ramps and SetCoverageRect need this done for image 0,
  // since they skip an image that is still coded.
  if (set && index >= 0 && index < set->Count()) ExpandImage(set->Images()[size_t(index)], *tables);
}

void TImageSlots::Flip(int32_t slot, bool horizontal, bool vertical) {
  if (TImageSet* set = Slot(slot)) {
    // Applies to every image of the set, unlike the coverage operations below, which change only
    // the first.
    for (TImage& image : set->Images()) FlipImage(image, *tables, horizontal, vertical);
  }
}

void TImageSlots::HorizontalRamp(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, float p0,
                                 float p1, float g, bool f1, bool f2) {
  if (TImageSet* set = Slot(slot); set && !set->Empty()) {
    CoverageRamp(set->First(), true, x, y, width, height, p0, p1, g, f1, f2);
  }
}

void TImageSlots::VerticalRamp(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height, float p0,
                               float p1, float g, bool f1, bool f2) {
  if (TImageSet* set = Slot(slot); set && !set->Empty()) {
    CoverageRamp(set->First(), false, x, y, width, height, p0, p1, g, f1, f2);
  }
}

void TImageSlots::SetCoverageRect(int32_t slot, int32_t x, int32_t y, int32_t width, int32_t height,
                                  float p) {
  if (TImageSet* set = Slot(slot); set && !set->Empty()) {
    graphics::SetCoverageRect(set->First(), x, y, width, height, p);
  }
}

void TImageSlots::ColourTone(int32_t slot, uint32_t c0, uint32_t c1, uint32_t c2, float strength) {
  if (TImageSet* set = Slot(slot)) {
    for (TImage& image : set->Images()) ApplyColourTone(image, *tables, c0, c1, c2, strength);
  }
}

void TImageSlots::ChannelCurves(int32_t slot, float gR, float gG, float gB) {
  if (TImageSet* set = Slot(slot)) {
    for (TImage& image : set->Images()) ApplyChannelCurves(image, *tables, gR, gG, gB);
  }
}

bool TImageSlots::Export(int32_t slot, TPixelPlane& out) {
  TImageSet* set = Slot(slot);
  if (!set || set->Empty()) return false;
  TImage& image = set->First();
  // Expands the slot's own image, so the slot stays in direct form even when the export is then
  // refused. The out parameter is not written until all checks have passed.
  ExpandImage(image, *tables);
  if (image.form != kFormDirect || !image.HasPixels()) return false;
  // The bitmap spans the canvas up to the image's far corner; an image that
  // claims to lie beyond its canvas comes from a damaged file and would ask
  // for gigabytes.
  if (image.x + image.width > std::max(image.canvasWidth, image.width) ||
      image.y + image.height > std::max(image.canvasHeight, image.height)) {
    return false;
  }
  // A damaged file can also place a tiny image far out on a huge canvas: the
  // padding is bounded, so the bitmap never costs much more than the image.
  const size_t area = size_t(image.x + image.width) * size_t(image.y + image.height);
  // 4096 * 4096 is 16777216, so a 100 x 100 image placed at 4000, 4000 needs 4100 * 4100 =
  // 16810000 pixels and is refused. An image that is itself larger than the bound still exports
  // when it needs no padding.
  if (area > std::max(kMaxExportPixels, image.pixels.size())) return false;
  out.width = image.x + image.width;
  out.height = image.y + image.height;
  out.alpha = image.alpha;
  // Zero filled, so the padding left of and above the image is black with zero coverage.
  out.pixels.assign(size_t(out.width) * size_t(out.height), 0);
  for (int32_t row = 0; row < image.height; ++row) {
    const uint32_t* src = &image.pixels[size_t(row) * size_t(image.width)];
    uint32_t* dst = &out.pixels[size_t(image.y + row) * size_t(out.width) + size_t(image.x)];
    for (int32_t col = 0; col < image.width; ++col) {
      // An image without alpha is opaque whatever its fourth bytes hold
      // (JPEG pixels carry 255 there).
      const uint32_t coverage = image.alpha ? 255 - PixelX(src[col]) : 255;
      dst[col] = (src[col] & kColourMask) | (coverage << 24);
    }
  }
  return true;
}

void TImageSlots::Blit(int32_t slot, uint32_t* screen, int32_t screenWidth, int32_t screenHeight, int32_t dx,
                       int32_t dy, int32_t sx, int32_t sy, int32_t width, int32_t height, float opacity,
                       int32_t mode) const {
  const TImageSet* set = Slot(slot);
  if (!set || set->Empty()) return;
  // Draws only the first image of the set. It may still be coded, as BlitImage decodes the rows it
  // needs without changing the slot.
  BlitImage(set->First(), *tables, screen, screenWidth, screenHeight, dx, dy, sx, sy, width, height, opacity,
            mode);
}
