/*
 * Draws the pictures that frame a message. The frame base and the name plate are drawn plain while
 * page.rise is zero and go through DrawRaisedPicture otherwise, which cuts a picture at a row and
 * fills the gap with repeated rows. Nothing is kept between calls: opacity, click mark phase and
 * position follow from the arguments.
 */
#include "screens/messageframe.h"

#include <algorithm>

#include "config/settings.h"
#include "graphics/voveruv.h"
#include "text/windowstyle.h"

namespace screens {

namespace {

constexpr int32_t kClickMarkPhases = 3;
constexpr int32_t kScreenWidth = 1280;
// The rows of the plate repeated when it grows, and the margin of the
// opaque window around the name and the text.
constexpr int32_t kPlateStrip = 8;
constexpr int32_t kContrastMargin = 12;

// Rows [sourceY, sourceY + rows) of the picture at (x, y), without the part
// above the screen.
void AddRows(VOveruv& renderer, int32_t slot, int32_t x, int32_t y, int32_t sourceY, int32_t rows,
             int32_t width, float opacity) {
  // A picture 40 rows high at y = -5 is drawn from source row 5 with 35 rows at y = 0; one wholly
  // above the screen ends with no rows and is skipped.
  if (y < 0) {
    sourceY -= y;
    rows += y;
    y = 0;
  }
  if (rows > 0) renderer.AddImage(x, y, slot, 0, sourceY, width, rows, opacity, 0, 0);
}

}  // namespace

float FrameBaseOpacity(const TSettings& settings) {
  // Unsigned before the shift, so an alpha of 128 or more does not come out negative.
  const auto alpha = static_cast<float>(static_cast<uint32_t>(settings.TextColorBackground) >> 24);
  const float opacity = alpha / 255.0f * (1.0f - 0.5f * static_cast<float>(settings.FrameOpacity));
  return std::clamp(opacity, 0.0f, 1.0f);
}

int32_t ClickMarkSlotAt(int32_t steps) {
  switch ((steps / kClickMarkPhaseSteps) % kClickMarkPhases) {
    case 0:
      return kClickMarkFirstSlot;
    case 1:
      return kClickMarkSecondSlot;
    default:
      return -1;
  }
}

void DrawRaisedPicture(VOveruv& renderer, int32_t slot, int32_t x, int32_t y, int32_t splitY, int32_t extra,
                       int32_t strip, float opacity) {
  int32_t width = 0, height = 0;
  renderer.ImageSlots().CanvasSize(slot, width, height);
  if (width <= 0 || height <= 0 || strip <= 0) return;
  splitY = std::clamp(splitY, 0, height);
  // The strip cannot reach past the picture's last row. With splitY at the full height it becomes
  // 0, and the loop's strip > 0 test then keeps it from running forever.
  strip = std::min(strip, height - splitY);
  AddRows(renderer, slot, x, y - extra, 0, splitY, width, opacity);
  // A gap of 20 with a strip of 8 is filled by pieces of 8, 8 and 4 rows.
  for (int32_t filled = 0; filled < extra && strip > 0; filled += strip)
    AddRows(renderer, slot, x, y + splitY - extra + filled, splitY, std::min(strip, extra - filled), width,
            opacity);
  AddRows(renderer, slot, x, y + splitY, splitY, height - splitY, width, opacity);
}

void DrawFrameBase(VOveruv& renderer, const TWindowStyle& style, const TWindowOffset& offset,
                   const TSettings& settings, const TPageGeometry& page) {
  if (page.rise == 0) {
    renderer.AddImage(offset.x, offset.y, style.frameSlot, FrameBaseOpacity(settings), 0, 0);
    return;
  }
  DrawRaisedPicture(renderer, style.frameSlot, offset.x, offset.y, style.textY, page.rise, style.lineHeight,
                    FrameBaseOpacity(settings));
}

// With a rise of 30 and a name growth of 10, the lower part moves up 20 and the upper part 30,
// which leaves 10 rows to fill.
void DrawNamePlate(VOveruv& renderer, const TWindowStyle& style, const TPageGeometry& page) {
  if (page.rise == 0) {
    renderer.AddImage(0, 0, kNamePlateSlot, 1.0f, 0, 0);
    return;
  }
  // The plate's lower half rises with the text, its upper half with the
  // name; the middle of the name's line fills the gap.
  DrawRaisedPicture(renderer, kNamePlateSlot, 0, page.nameGrowth - page.rise,
                    style.nameY + style.lineHeight / 2, page.nameGrowth, kPlateStrip, 1.0f);
}

void DrawNewTextMark(VOveruv& renderer, const TPageGeometry& page) {
  renderer.AddImage(0, -page.rise, kNewTextSlot, 1.0f, 0, 0);
}

void DrawContrastWindow(VOveruv& renderer, const TPageGeometry& page) {
  const int32_t top = std::max(0, page.nameY - kContrastMargin);
  const int32_t bottom = page.textY + page.areaHeight + kContrastMargin;
  // The height comes from the clamped top, so a window cut off at the screen's top keeps its
  // bottom edge.
  renderer.AddFill(0, top, kScreenWidth, bottom - top, kContrastFill, 1.0f, 0);
}

void DrawClickMark(VOveruv& renderer, int32_t slot) {
  if (slot >= 0) renderer.AddImage(0, 0, slot, 1.0f, 0, 0);
}

}  // namespace screens
