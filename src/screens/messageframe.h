#pragma once
// The pictures around a message window's text: the frame base under it, at
// the opacity the settings give; the plate under the speaker's name; the mark
// of a page never read before; and the click mark of a page that waits for
// the reader, which shows for 20 steps and hides for 10. All but the frame
// base are full-screen sheets drawn at (0, 0). A window grown for larger
// text raises the frame's top, the plate and the mark with its name, and the
// frame and plate stretch to fill the gap; high contrast puts an opaque fill
// in place of the frame and plate.
#include <cstdint>

#include "text/messagepainter.h"

class TSettings;
class VOveruv;
struct TWindowStyle;
struct TWindowOffset;

namespace screens {

constexpr int32_t kNamePlateSlot = 48;
constexpr int32_t kNewTextSlot = 44;
constexpr int32_t kClickMarkFirstSlot = 45;
constexpr int32_t kClickMarkSecondSlot = 46;
// Steps per phase of the click mark: first picture, second picture, nothing.
constexpr int32_t kClickMarkPhaseSteps = 10;

// The frame base's opacity: the alpha of TextColorBackground, halved by
// FrameOpacity 1 and cleared by FrameOpacity 2.
float FrameBaseOpacity(const TSettings& settings);
// The click mark's slot at this step count, or -1 while it hides.
int32_t ClickMarkSlotAt(int32_t steps);

void DrawFrameBase(VOveruv& renderer, const TWindowStyle& style, const TWindowOffset& offset,
                   const TSettings& settings, const TPageGeometry& page);
void DrawNamePlate(VOveruv& renderer, const TWindowStyle& style, const TPageGeometry& page);
void DrawNewTextMark(VOveruv& renderer, const TPageGeometry& page);
// The opaque window of high contrast: the screen's width, from just above
// the name to just below the text area.
void DrawContrastWindow(VOveruv& renderer, const TPageGeometry& page);
// Draws a picture taller by extra: its rows above splitY rise by extra,
// the rest stays, and the strip of rows from splitY is repeated into the
// gap. Rows that would rise above the screen are left out.
void DrawRaisedPicture(VOveruv& renderer, int32_t slot, int32_t x, int32_t y, int32_t splitY, int32_t extra,
                       int32_t strip, float opacity);
// Nothing for slot -1.
void DrawClickMark(VOveruv& renderer, int32_t slot);

}  // namespace screens
