#pragma once
// The pictures around a message window's text: the frame base under it, at
// the opacity the settings give; the plate under the speaker's name; the mark
// of a page never read before; and the click mark of a page that waits for
// the reader, which shows for 20 steps and hides for 10. All but the frame
// base are full-screen sheets drawn at (0, 0).
#include <cstdint>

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
                   const TSettings& settings);
void DrawNamePlate(VOveruv& renderer);
void DrawNewTextMark(VOveruv& renderer);
// Nothing for slot -1.
void DrawClickMark(VOveruv& renderer, int32_t slot);

}  // namespace screens
