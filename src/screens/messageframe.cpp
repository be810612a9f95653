#include "screens/messageframe.h"

#include <algorithm>

#include "config/settings.h"
#include "graphics/voveruv.h"
#include "text/windowstyle.h"

namespace screens {

namespace {
constexpr int32_t kClickMarkPhases = 3;
}

float FrameBaseOpacity(const TSettings& settings) {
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

void DrawFrameBase(VOveruv& renderer, const TWindowStyle& style, const TWindowOffset& offset,
                   const TSettings& settings) {
  renderer.AddImage(offset.x, offset.y, style.frameSlot, FrameBaseOpacity(settings), 0, 0);
}

void DrawNamePlate(VOveruv& renderer) { renderer.AddImage(0, 0, kNamePlateSlot, 1.0f, 0, 0); }

void DrawNewTextMark(VOveruv& renderer) { renderer.AddImage(0, 0, kNewTextSlot, 1.0f, 0, 0); }

void DrawClickMark(VOveruv& renderer, int32_t slot) {
  if (slot >= 0) renderer.AddImage(0, 0, slot, 1.0f, 0, 0);
}

}  // namespace screens
