#include "graphics/transitionframe.h"

#include <algorithm>
#include <cmath>

#include "graphics/linewipe.h"
#include "graphics/maskcombine.h"
#include "graphics/slotreduce.h"
#include "graphics/voveruv.h"

namespace transition {

namespace {

// The line wipes: pattern, the progress offset, and the length as
// base x scale + offset. The double ones draw two steps per frame.
struct TLineWipeType {
  int32_t type, pattern, offset, base;
  bool twice;
};
constexpr TLineWipeType kLineWipes[] = {
    {3, 1, 16, 60, false}, {4, 2, 16, 60, false}, {5, 3, 16, 80, false}, {6, 4, 16, 80, false},
    {7, 5, 8, 120, false}, {8, 6, 8, 120, false}, {9, 7, 8, 160, false}, {10, 8, 8, 160, false},
    {12, 5, 8, 120, true}, {13, 6, 8, 120, true}, {14, 7, 8, 160, true}, {15, 8, 8, 160, true},
};
constexpr int32_t kBlockWipeSteps = 32;
constexpr int32_t kSweepFrames = 32;
constexpr int32_t kReduceFrames = 22;
constexpr int32_t kOpenFrames = 32;

constexpr const char* kAnimatedMaskPatterns[] = {"yashichi_%05d.sg", "windl_%05d.sg", "windr_%05d.sg",
                                                 "triangle_%05d.sg", "ston_%05d.sg",  "crest_%05d.sg"};

const TLineWipeType* LineWipeOf(int32_t type) {
  for (const TLineWipeType& wipe : kLineWipes) {
    if (wipe.type == type) return &wipe;
  }
  return nullptr;
}

}  // namespace

int32_t Normalised(int32_t type) {
  const bool known = type == kCut || type == kMaskWipe || (type >= kCrossFade && type <= kWipeLeft);
  return known ? type : kCrossFade;
}

int32_t CounterStep(int32_t type) {
  const TLineWipeType* wipe = LineWipeOf(type);
  return wipe && wipe->twice ? 2 : 1;
}

bool IsAnimatedMask(int32_t type) { return type >= kFirstAnimatedMask && type <= kLastAnimatedMask; }

const char* AnimatedMaskPattern(int32_t type) {
  return IsAnimatedMask(type) ? kAnimatedMaskPatterns[type - kFirstAnimatedMask] : nullptr;
}

bool IsLastFrame(int32_t type, int32_t counter, int32_t length, float scale) {
  if (const TLineWipeType* wipe = LineWipeOf(type)) {
    return counter + CounterStep(type) >= int32_t(float(wipe->base) * scale) + wipe->offset;
  }
  switch (type) {
    case kLongCrossFade:
      return counter >= kLongCrossFadeFrames - 1;
    case kBlockWipe:
      return counter + 1 >= kBlockWipeSteps;
    case kSoftSweep:
      return counter >= kSweepFrames - 1;
    case kReduceThrough:
      return counter >= kReduceFrames - 1;
    case kSplitOpen:
    case kSlideUp:
      return counter >= kOpenFrames - 1;
    default:
      if (IsAnimatedMask(type)) return counter >= kAnimatedMaskFrames;
      return counter >= length - 1;
  }
}

}  // namespace transition

using namespace transition;

namespace {

constexpr int32_t kSweepEdge = 40;
constexpr int32_t kSweepColumn = 32;
constexpr int32_t kReduceHalf = 11;
constexpr float kEdgeExponent = 2.0f;
constexpr float kLeftEdgeExponent = 0.5f;

}  // namespace

void TTransitionFrame::Draw(int32_t type, int32_t counter, int32_t length,
                            const std::function<void()>& drawLive) {
  length = std::max(1, length);
  if (LineWipeOf(type) || type == kBlockWipe) {
    LineWipe(type, counter);
  } else if (type >= kWipeDown && type <= kWipeLeft) {
    EdgeWipe(type, counter, length, drawLive);
  } else if (type == kMaskWipe) {
    MaskWipe(counter, length, drawLive);
  } else if (IsAnimatedMask(type)) {
    AnimatedMask(counter);
  } else if (type == kSoftSweep) {
    SoftSweep(counter);
  } else if (type == kReduceThrough) {
    ReduceThrough(counter);
  } else if (type == kSplitOpen) {
    SplitOpen(counter);
  } else if (type == kSlideUp) {
    SlideUp(counter);
  } else {
    CrossFade(counter, type == kLongCrossFade ? kLongCrossFadeFrames : length, drawLive);
  }
}

void TTransitionFrame::DrawNew(const std::function<void()>& drawLive) {
  if (drawLive) {
    drawLive();
  } else {
    r.AddImage(0, 0, s.newPicture, 1.0f, 0, 0);
  }
}

void TTransitionFrame::CrossFade(int32_t counter, int32_t length, const std::function<void()>& drawLive) {
  DrawNew(drawLive);
  const float f = float(counter) / float(length);
  r.AddImage(0, 0, s.oldPicture, 1.0f - std::sqrt(f), 0, 0);
}

// The old picture is wiped away from one edge: what it passed becomes
// transparent, a soft edge follows. The old item itself stays the same
// from frame to frame, so only the refresh region's cells are repainted;
// it reaches one edge further than the edge drawn now, so that next frame's
// repaint also covers where the edge moves to.
void TTransitionFrame::EdgeWipe(int32_t type, int32_t counter, int32_t length,
                                const std::function<void()>& drawLive) {
  const int32_t w = r.ScreenWidth(), h = r.ScreenHeight();
  TImageSlots& slots = r.ImageSlots();
  if (TImageSet* old = slots.Slot(s.oldPicture); old && !old->Empty()) old->First().alpha = true;
  const float f = float(counter) / float(length);
  const bool vertical = type == kWipeDown || type == kWipeUp;
  const int32_t extent = vertical ? h : w;
  const int32_t o = int32_t(f * float(extent));
  const int32_t e = (length + extent - 1) / length;
  const int32_t reach = std::min(extent, o + 2 * e);
  switch (type) {
    case kWipeDown:
      slots.SetCoverageRect(s.oldPicture, 0, 0, w, o, 0.0f);
      slots.VerticalRamp(s.oldPicture, 0, o, w, e, 0.0f, 1.0f, kEdgeExponent, true, true);
      DrawNew(drawLive);
      r.AddImage(0, 0, s.oldPicture, 1.0f, 0, 0);
      r.AddRefreshRegion(0, 0, w, reach, counter);
      break;
    case kWipeUp:
      slots.SetCoverageRect(s.oldPicture, 0, h - o, w, o, 0.0f);
      slots.VerticalRamp(s.oldPicture, 0, h - o - e, w, e, 1.0f, 0.0f, kEdgeExponent, true, true);
      DrawNew(drawLive);
      r.AddImage(0, 0, s.oldPicture, 1.0f, 0, 0);
      r.AddRefreshRegion(0, h - reach, w, reach, counter);
      break;
    case kWipeRight:
      slots.SetCoverageRect(s.oldPicture, 0, 0, o, h, 0.0f);
      slots.HorizontalRamp(s.oldPicture, o, 0, e, h, 0.0f, 1.0f, kEdgeExponent, true, true);
      DrawNew(drawLive);
      r.AddImage(0, 0, s.oldPicture, 1.0f, 0, 0);
      r.AddRefreshRegion(0, 0, reach, h, counter);
      break;
    default:
      slots.SetCoverageRect(s.oldPicture, w - o, 0, o, h, 0.0f);
      slots.HorizontalRamp(s.oldPicture, w - o - e, 0, e, h, 1.0f, 0.0f, kLeftEdgeExponent, true, true);
      DrawNew(drawLive);
      r.AddImage(0, 0, s.oldPicture, 1.0f, 0, 0);
      r.AddRefreshRegion(w - reach, 0, reach, h, counter);
      break;
  }
}

// The rule mask's soft edge runs from the darkest luminance to the
// brightest over the length: below it the new picture shows, above it the
// old one.
void TTransitionFrame::MaskWipe(int32_t counter, int32_t length, const std::function<void()>& drawLive) {
  const int32_t n = length;
  const double t = double(n + n / 2) * double(counter) / double(n) - double(n / 4);
  const double lower = std::clamp((double(n / 4) + t) / double(n), 0.0, 1.0);
  const double upper = std::clamp((double(n / 2) + t) / double(n), 0.0, 1.0);
  TImageSlots& slots = r.ImageSlots();
  if (counter == 0) slots.CopySlot(s.output, s.oldPicture);
  graphics::MaskCombine(slots, s.output, s.oldPicture, s.maskFirst, int32_t(lower * 255.0),
                        int32_t(upper * 255.0));
  DrawNew(drawLive);
  r.AddRefreshRegion(0, 0, r.ScreenWidth(), r.ScreenHeight(), counter);
  r.AddImage(0, 0, s.output, 1.0f, 0, 0);
}

void TTransitionFrame::LineWipe(int32_t type, int32_t counter) {
  r.AddImage(0, 0, s.oldPicture, 1.0f, 0, 0);
  if (type == kBlockWipe) {
    r.AddLineWipe(s.newPicture, graphics::kBlockPattern, counter);
    return;
  }
  const TLineWipeType& wipe = *LineWipeOf(type);
  r.AddLineWipe(s.newPicture, wipe.pattern, counter - wipe.offset);
  if (wipe.twice) r.AddLineWipe(s.newPicture, wipe.pattern, counter - wipe.offset + 1);
}

// Whole columns of the new picture stay the same items from frame to frame,
// so each frame repaints only the partial column and the soft edge.
void TTransitionFrame::SoftSweep(int32_t counter) {
  const int32_t w = r.ScreenWidth(), h = r.ScreenHeight();
  const int32_t x = counter * (w + kSweepEdge) / kSweepFrames - kSweepEdge;
  r.AddImage(0, 0, s.oldPicture, 1.0f, 0, 0);
  int32_t column = 0;
  for (; column + kSweepColumn <= x; column += kSweepColumn) {
    r.AddImage(column, 0, s.newPicture, column, 0, kSweepColumn, h, 1.0f, 0, 0);
  }
  if (column < x) r.AddImage(column, 0, s.newPicture, column, 0, x - column, h, 1.0f, 0, 0);
  for (int32_t i = 0; i < kSweepEdge; ++i) {
    if (x + i < 0 || x + i >= w) continue;
    r.AddImage(x + i, 0, s.newPicture, x + i, 0, 1, h, 1.0f - float(i) / float(kSweepEdge), 0, 0);
  }
}

// The old picture coarsens in place, then the new one sharpens out of
// coarse blocks. The slot changes under an unchanged item, so the
// revision tells the renderer.
void TTransitionFrame::ReduceThrough(int32_t counter) {
  TImageSlots& slots = r.ImageSlots();
  if (counter < kReduceHalf) {
    graphics::ReduceSlot(slots, s.oldPicture, s.oldPicture, counter, 1);
  } else {
    graphics::ReduceSlot(slots, s.oldPicture, s.newPicture, 0, 2 * kReduceHalf - counter);
  }
  r.AddImage(0, 0, s.oldPicture, 1.0f, 0, counter);
}

void TTransitionFrame::SplitOpen(int32_t counter) {
  const int32_t half = r.ScreenWidth() / 2, h = r.ScreenHeight();
  const int32_t d = counter * half / kOpenFrames;
  r.AddImage(0, 0, s.newPicture, 1.0f, 0, 0);
  if (half - d <= 0) return;
  r.AddImage(0, 0, s.oldPicture, d, 0, half - d, h, 1.0f, 0, 0);
  r.AddImage(half + d, 0, s.oldPicture, half, 0, half - d, h, 1.0f, 0, 0);
}

void TTransitionFrame::SlideUp(int32_t counter) {
  const int32_t w = r.ScreenWidth(), h = r.ScreenHeight();
  const int32_t d = counter * h / kOpenFrames;
  r.AddImage(0, 0, s.newPicture, 1.0f, 0, 0);
  if (h - d > 0) r.AddImage(0, 0, s.oldPicture, 0, d, w, h - d, 1.0f, 0, 0);
}

// Each mask frame is a plain coverage map of the new picture over the old.
// A frame that could not be read leaves the output as the last one made.
void TTransitionFrame::AnimatedMask(int32_t counter) {
  if (counter >= kAnimatedMaskFrames) {
    r.AddImage(0, 0, s.newPicture, 1.0f, 0, 0);
    return;
  }
  TImageSlots& slots = r.ImageSlots();
  if (counter == 0) slots.CopySlot(s.output, s.oldPicture);
  graphics::MaskCombine(slots, s.output, s.newPicture, s.maskFirst + counter, 0, 255);
  r.AddImage(0, 0, s.oldPicture, 1.0f, 0, 0);
  r.AddImage(0, 0, s.output, 1.0f, 0, counter);
}
