#pragma once
// One frame of a transition from the old picture to the new one. The
// interpreter keeps the transition's number, counter and length and calls
// Draw once per frame; this part decides what that frame adds to the
// renderer's draw list and which frame is the last. Transitions work on
// screen copies: the old picture, the new picture, an output slot for the
// mask types and the wipe mask slots.
#include <cstdint>
#include <functional>

class VOveruv;

namespace transition {

constexpr int32_t kCut = 1;
constexpr int32_t kCrossFade = 2;
constexpr int32_t kLongCrossFade = 11;
constexpr int32_t kLongCrossFadeFrames = 240;
constexpr int32_t kBlockWipe = 16;
constexpr int32_t kSoftSweep = 17;
constexpr int32_t kReduceThrough = 18;
constexpr int32_t kSplitOpen = 19;
constexpr int32_t kSlideUp = 20;
constexpr int32_t kFirstAnimatedMask = 21;
constexpr int32_t kLastAnimatedMask = 26;
constexpr int32_t kAnimatedMaskFrames = 30;
constexpr int32_t kWipeDown = 27;
constexpr int32_t kWipeUp = 28;
constexpr int32_t kWipeRight = 29;
constexpr int32_t kWipeLeft = 30;
// The wipe through the rule mask a background command names.
constexpr int32_t kMaskWipe = 0x7FFF;

// Numbers without a drawing of their own are cross-fades.
int32_t Normalised(int32_t type);
// The counter advances by 2 per frame for the double line wipes, else 1.
int32_t CounterStep(int32_t type);
// Whether the frame at counter is the transition's last. The line wipes'
// lengths grow with the render scale.
bool IsLastFrame(int32_t type, int32_t counter, int32_t length, float scale);
bool IsAnimatedMask(int32_t type);
// The entry names of an animated mask's frames, a printf pattern taking the
// frame number.
const char* AnimatedMaskPattern(int32_t type);

}  // namespace transition

class TTransitionFrame {
public:
  struct TSlots {
    int32_t oldPicture = 0;
    int32_t newPicture = 0;
    int32_t output = 0;
    int32_t maskFirst = 0;  // the rule mask, or frame 0 of an animated mask
  };

  TTransitionFrame(VOveruv& renderer, TSlots slots) : r(renderer), s(slots) {}

  // Adds the frame at counter of a transition of the given (normalised)
  // type and length. drawLive, when set, adds the live scene as the new
  // picture (for a scene still moving); otherwise the new slot is drawn.
  // Some types rework the old slot or the output slot in place.
  void Draw(int32_t type, int32_t counter, int32_t length, const std::function<void()>& drawLive);

private:
  void DrawNew(const std::function<void()>& drawLive);
  void CrossFade(int32_t counter, int32_t length, const std::function<void()>& drawLive);
  void EdgeWipe(int32_t type, int32_t counter, int32_t length, const std::function<void()>& drawLive);
  void MaskWipe(int32_t counter, int32_t length, const std::function<void()>& drawLive);
  void LineWipe(int32_t type, int32_t counter);
  void SoftSweep(int32_t counter);
  void ReduceThrough(int32_t counter);
  void SplitOpen(int32_t counter);
  void SlideUp(int32_t counter);
  void AnimatedMask(int32_t counter);

  VOveruv& r;
  TSlots s;
};
