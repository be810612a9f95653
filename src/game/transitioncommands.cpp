/*
 * Draws picture changes over several frames and moves the background and the view, as a set of
 * interpreter waits. Choose captures the old and new pictures and starts a transition;
 * DrawPictures draws and advances it, while ServiceTransition only holds the script back. The end
 * of a transition wait goes through Resume to the interpreter's resumeState, which is how a
 * background scroll gets its turn: first the delay, then the movement. The delay, the scroll and
 * the view's glide share scrollFrame, so one runs at a time and each starts it from 0.
 */
#include "game/transitioncommands.h"

#include <algorithm>
#include <cmath>

#include "config/settings.h"
#include "game/scenedraw.h"
#include "game/wipemasks.h"
#include "graphics/linewipe.h"
#include "graphics/slotmap.h"
#include "graphics/voveruv.h"
#include "script/reservedvariables.h"

namespace {

using script::TStepContext;

// A transition that may run in the background waits instead when one of
// these comes next: the change after it would capture a half-drawn picture.
constexpr uint16_t kDisplayOpcodes[] = {
    script::op::kBg,        script::op::kBgScroll,      script::op::kChr,      script::op::kReturn,
    script::op::kBgKeep,    script::op::kBgAt,          script::op::kBgParam,  script::op::kBgKeepParam,
    script::op::kBgAtParam, script::op::kBgScrollParam, script::op::kChrParam, script::op::kChr3,
    script::op::kEff,       script::op::kChrSet,        script::op::kBgMask,   script::op::kTransWait};

// TakePictures fills the first two of these slots, and the wipe masks are loaded from the last one
// upwards.
constexpr TTransitionFrame::TSlots kTransitionSlots{slot::kOldPicture, slot::kNewPicture,
                                                    slot::kTransitionOutput, slot::kWipeMaskFirst};

// A missing or empty slot counts as a different picture, so the transition then takes the length
// for a changed one.
bool SamePictures(const TImageSlots& slots, int32_t a, int32_t b) {
  const TImageSet* x = slots.Slot(a);
  const TImageSet* y = slots.Slot(b);
  return x && y && !x->Empty() && !y->Empty() && x->First().pixels == y->First().pixels;
}

}  // namespace

int32_t TransitionFrames(float seconds) {
  // Written as a negated comparison so that a value that is not a number also lands here.
  if (!(seconds > 0.0f)) return script::kDefaultTransitionFrames;
  // Clamping before the conversion keeps a huge or infinite value within int32_t. At 30 frames a
  // second, 1.5 seconds give 45 frames, 0.01 rounds up to 1, and 100 is cut to 60 seconds, 1800
  // frames.
  const float clamped = std::min(seconds, kLongestTransitionSeconds);
  return int32_t(std::ceil(clamped * float(script::kFramesPerSecond)));
}

TTransitionCommands::TTransitionCommands(TContext context) : c(context) {
  if (c.renderer) c.renderer->SetLineWipeDrawer(graphics::LineWipeDrawer(c.renderer->ImageSlots()));
}

void TTransitionCommands::Register(script::TCommandTable& table) {
  using namespace script;
  table.RegisterWait(kWaitChooseTransition, [this](TStepContext& step) { Choose(step); });
  table.RegisterWait(kWaitTransition, [this](TStepContext& step) { ServiceTransition(step); });
  table.RegisterWait(kWaitScrollDelay, [this](TStepContext& step) { ServiceScrollDelay(step); });
  table.RegisterWait(kWaitScroll, [this](TStepContext& step) { ServiceScroll(step); });
  table.RegisterWait(kWaitViewScroll, [this](TStepContext& step) { ServiceViewScroll(step); });
  // Without a background transition the op does nothing and the script runs on.
  table.Register(op::kTransWait, [this](const TInstruction&, TStepContext&) {
    if (InBackground()) c.interpreter.State().waitState = kWaitTransition;
  });
}

// While noInterrupt is set, skipping does not count here, so transitions and scrolls are still
// drawn.
bool TTransitionCommands::Skipping(const TStepContext& context) const {
  return c.interpreter.Skipping(context) && !c.interpreter.State().noInterrupt;
}

bool TTransitionCommands::EndedByPlayer(TStepContext& context) {
  if (!c.interpreter.AdvanceInput(context) && !Skipping(context)) return false;
  // Consumed here so that the press that ends an effect does not also act on what the script does
  // next in the same step.
  c.interpreter.ConsumeInput(context);
  return true;
}

// The state to return to is normally the running script, or the scroll delay if
// ScrollAfterTransition was called before.
void TTransitionCommands::Resume() {
  script::TInterpreterState& state = c.interpreter.State();
  state.waitState = state.resumeState;
  state.continueFlag = true;
}

void TTransitionCommands::Choose(TStepContext& context) {
  const int32_t type = transition::Normalised(c.interpreter.State().transitionNumber);
  // Comes before the early return, so that a cut also ends a background transition still running.
  if (running.active) Finish();
  if (!c.renderer || Skipping(context) || context.settings.NoWipe || type == transition::kCut) {
    Resume();
    return;
  }
  const bool changed = TakePictures();
  const int32_t length = LengthFor(changed);
  c.interpreter.State().transitionLength = length;
  const bool mayRunBehind = type == transition::kCrossFade || type == transition::kMaskWipe ||
                            (type >= transition::kWipeDown && type <= transition::kWipeLeft);
  Start(type, length, mayRunBehind && !WaitsForTransition(context));
}

// Needs a renderer: both callers test for null first. The result says whether the two pictures
// differ.
bool TTransitionCommands::TakePictures() {
  VOveruv& r = *c.renderer;
  TImageSlots& slots = r.ImageSlots();
  // The old picture has to be copied first, because composing the new scene overwrites the back
  // buffer.
  slots.CopyScreen(slot::kOldPicture, r.BackBuffer(), r.ScreenWidth(), r.ScreenHeight(), false);
  // The new scene is drawn aside from the frame's list.
  r.PushCueList();
  r.BeginCueList(true);
  c.graphics.Draw(r, 0, 0, nullptr, true);
  r.ComposeWithoutOutput();
  slots.CopyScreen(slot::kNewPicture, r.BackBuffer(), r.ScreenWidth(), r.ScreenHeight(), false);
  r.BeginCueList(false);
  r.PopCueList();
  return !SamePictures(slots, slot::kOldPicture, slot::kNewPicture);
}

int32_t TTransitionCommands::LengthFor(bool changed) {
  const float* seconds =
      c.variables.Resolve(changed ? script::kTransitionSecondsChanged : script::kTransitionSecondsUnchanged);
  // A variable that does not resolve counts as 0, which gives the default length and not a cut.
  return TransitionFrames(seconds ? *seconds : 0.0f);
}

bool TTransitionCommands::WaitsForTransition(const TStepContext& context) const {
  const float* wait = c.variables.Resolve(script::kWaitForTransitions);
  // The opcode test looks ahead to the next instruction, so a script that changes pictures twice
  // in a row sees the first transition out.
  return c.interpreter.NextIsOneOf(kDisplayOpcodes) || context.settings.OLSync || (wait && *wait != 0.0f);
}

void TTransitionCommands::Start(int32_t type, int32_t length, bool background) {
  running = {true, background, type, 0, length};
  // The masks must be in their slots before the first frame is drawn; Finish releases them again.
  if (transition::IsAnimatedMask(type)) LoadAnimatedMask(c.renderer, transition::AnimatedMaskPattern(type));
  if (background) {
    Resume();
  } else {
    c.interpreter.State().waitState = script::kWaitTransition;
  }
}

// The frame itself is drawn with the frame's pictures; the wait ends in the
// step that draws the last one.
void TTransitionCommands::ServiceTransition(TStepContext& context) {
  // Reached when the transition was finished elsewhere, for example by DrawPictures or Reset,
  // while the script was still waiting.
  if (!running.active) {
    Resume();
    return;
  }
  if (EndedByPlayer(context)) {
    Finish();
    Resume();
    return;
  }
  c.interpreter.State().forceSwitches |= script::kForceIgnoreActions;
  // The counter is that of the frame DrawPictures has yet to draw. Both places must ask with the
  // same arguments, or the script would resume too early or too late. Finish is left to
  // DrawPictures, which still needs the transition for that last frame.
  if (transition::IsLastFrame(running.type, running.counter, running.length, c.renderer->RenderScale())) {
    Resume();
    return;
  }
  c.interpreter.ConsumeInput(context);
}

void TTransitionCommands::DrawPictures() {
  if (!running.active) {
    ComposePictures(c.graphics, c.renderer);
    return;
  }
  // A scene still moving is drawn live; a settled one from its copy.
  std::function<void()> live;
  if (!c.graphics.AllSettled()) live = [this] { c.graphics.Draw(*c.renderer, 0, 0, nullptr, true); };
  TTransitionFrame(*c.renderer, kTransitionSlots).Draw(running.type, running.counter, running.length, live);
  // The objects advance after the drawing, so a live scene shows this frame's state and moves on
  // for the next.
  c.graphics.Tick();
  if (transition::IsLastFrame(running.type, running.counter, running.length, c.renderer->RenderScale())) {
    Finish();
  } else {
    running.counter += transition::CounterStep(running.type);
  }
}

void TTransitionCommands::Finish() {
  // The type must be read before running is cleared, or the animated masks would stay in their
  // slots.
  if (transition::IsAnimatedMask(running.type)) ReleaseAnimatedMask(c.renderer);
  running = {};
}

void TTransitionCommands::CrossFadeFromScreen(TStepContext& context, int32_t frames) {
  // On this return the wait state stays as it was, so the new scene simply appears.
  if (!c.renderer || Skipping(context) || context.settings.NoWipe) return;
  if (running.active) Finish();
  TakePictures();
  Start(transition::kCrossFade, frames, false);
}

void TTransitionCommands::ScrollAfterTransition(const TBackgroundScroll& next) {
  scroll = next;
  scrollFrame = 0;
  // Must be set before Choose runs, because a background transition goes to resumeState as soon as
  // it starts.
  c.interpreter.State().resumeState = script::kWaitScrollDelay;
}

void TTransitionCommands::Reset() {
  Finish();
  scrollFrame = 0;
}

void TTransitionCommands::ServiceScrollDelay(TStepContext& context) {
  script::TInterpreterState& state = c.interpreter.State();
  // The player ends only the delay here; the scroll itself still follows. The test comes before
  // the count, so a delay of 2 waits two steps and moves on in the third, and a delay of 0 passes
  // at once.
  if (EndedByPlayer(context) || scrollFrame >= scroll.delay) {
    scrollFrame = 0;
    state.waitState = script::kWaitScroll;
    state.continueFlag = true;
    return;
  }
  ++scrollFrame;
  c.interpreter.ConsumeInput(context);
}

// A duration of 0 (or the default) ends at the end position at once.
void TTransitionCommands::ServiceScroll(TStepContext& context) {
  script::TInterpreterState& state = c.interpreter.State();
  TAnimatedGraphic& background = c.graphics.Object(kBackgroundList, 0);
  ++scrollFrame;
  if (EndedByPlayer(context) || scrollFrame >= scroll.duration) {
    background.SetPosition(scroll.endX, scroll.endY);
    // Without this the next transition would resume into the scroll delay again.
    state.resumeState = script::kWaitRun;
    state.waitState = script::kWaitRun;
    state.continueFlag = true;
    return;
  }
  // The duration is above scrollFrame and so at least 2 here, which rules out a division by zero;
  // 64 bits keep the product from overflowing. From 0 to 100 over 10 frames, the first step gives
  // 10 and the ninth 90, and the tenth sets the end position above.
  const int64_t f = scrollFrame, d = scroll.duration;
  background.SetPosition(int32_t(scroll.startX + (int64_t(scroll.endX) - scroll.startX) * f / d),
                         int32_t(scroll.startY + (int64_t(scroll.endY) - scroll.startY) * f / d));
  c.interpreter.ConsumeInput(context);
}

void TTransitionCommands::ScrollViewInto(const TViewRect& rect, int32_t frames) {
  view = rect;
  c.graphics.GetScrollPosition(fromX, fromY);
  // The nearest point of the rectangle, whichever way round its corners are given: for x from 100
  // to 300, a view at 50 goes to 100, one at 400 to 300, and one at 200 stays.
  toX = std::clamp(fromX, std::min(rect.x0, rect.x1), std::max(rect.x0, rect.x1));
  toY = std::clamp(fromY, std::min(rect.y0, rect.y1), std::max(rect.y0, rect.y1));
  if (frames <= 0 || (fromX == toX && fromY == toY)) {
    c.graphics.SetScrollLimits(rect.x0, rect.y0, rect.x1, rect.y1);
    return;
  }
  viewFrames = frames;
  scrollFrame = 0;
  c.interpreter.State().waitState = script::kWaitViewScroll;
}

void TTransitionCommands::ServiceViewScroll(TStepContext& context) {
  ++scrollFrame;
  if (EndedByPlayer(context) || scrollFrame >= viewFrames) {
    // The limits change only once the glide is over. It returns straight to the running script, as
    // it does not belong to a transition and leaves resumeState alone.
    c.graphics.SetScrollLimits(view.x0, view.y0, view.x1, view.y1);
    c.interpreter.State().waitState = script::kWaitRun;
    c.interpreter.State().continueFlag = true;
    return;
  }
  // The remaining distance shrinks with the square of the time left, which slows the arrival. From
  // 0 to 100 over 4 frames the view stands at 44, 75 and 94, and the fourth step sets the limits.
  const double left = 1.0 - double(scrollFrame) / double(viewFrames);
  c.graphics.SetScrollPosition(toX + int32_t(std::trunc((fromX - toX) * left * left)),
                               toY + int32_t(std::trunc((fromY - toY) * left * left)));
  c.interpreter.ConsumeInput(context);
}
