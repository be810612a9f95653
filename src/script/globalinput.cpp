// The part of the step that reacts to the player before any instruction
// runs: the one-shot switches, a clicked text link, and the global inputs.
#include "config/inputstate.h"
#include "config/settings.h"
#include "script/interpreter.h"

namespace script {

namespace {

constexpr int32_t kSoundStop = 2;
constexpr int32_t kSoundAction = 3;

enum TRightClickAction : int32_t {
  kRightHideWindow = 0,
  kRightToggleSkip = 1,
  kRightToggleBacklog = 2,
  kRightQuickSave = 3,
  kRightQuickLoad = 4,
  // The window bar replays the voice on this one, so it is left to it.
  kRightReplayVoice = 5,
};

bool AnyPress(const TInputState& in) {
  return in.leftPressed || in.rightPressed || in.middlePressed || in.x1Pressed || in.x2Pressed ||
         in.upPressed || in.downPressed || in.leftKeyPressed || in.rightKeyPressed || in.pageUpPressed ||
         in.pageDownPressed;
}

// True for wait 12, waits 24 to 29 and waits 32 to 34. The first range runs across the extras and
// the movie waits in one test, so it relies on their numbers staying next to each other. In these
// waits a press leaves skip mode on and stays available to the wait itself.
bool WaitIgnoresSkipStop(int32_t wait) {
  return wait == kWaitChoice || (wait >= kWaitExtrasFirst && wait <= kWaitMovieLast) ||
         (wait >= kWaitPageScreenFirst && wait <= kWaitPageScreenLast);
}

}  // namespace

// The no-interrupt state acts like the first three switches held down on every step. The bits are
// only read here, because HandleGlobalInput still needs two of them and clears them itself.
void TInterpreter::ApplyForceSwitches(TStepContext& context) {
  TSettings& settings = context.settings;
  if ((state.forceSwitches & kForceCloseBacklog) || state.noInterrupt) settings.LogMode = false;
  if ((state.forceSwitches & kForceStopSkip) || state.noInterrupt) settings.Skip = false;
  if ((state.forceSwitches & kForceShowWindow) || state.noInterrupt) settings.TextWindow = true;
}

void TInterpreter::FollowPendingLink(TStepContext&) {
  if (state.pendingLinkTarget == -1) return;
  // The message that held the link runs again once the link returns.
  system.Rewind(1);
  if (hooks.recordLinkInHistory) hooks.recordLinkInHistory();
  // The rewind has to come before this call, so that the place to return to is the message and not
  // the instruction after it.
  system.Call(state.pendingLinkTarget, -1);
  if (hooks.pushTextState) hooks.pushTextState();
  state.pendingLinkTarget = -1;
  state.pendingLinkChoice = -1;
  // Leaves the wait the message was in; otherwise the execution loop would service that wait
  // instead of running the link's target.
  state.waitState = kWaitRun;
}

void TInterpreter::HandleGlobalInput(TStepContext& context) {
  TSettings& settings = context.settings;
  const TInputState& in = context.input;
  if (!(state.forceSwitches & kForceCloseBacklog) && !state.noInterrupt) {
    const bool downOpens = settings.WheelDown == 2 && (in.downPressed || in.wheel < 0.0f);
    // Wheel up opens the backlog in any wait, but the up key does not during a choice. Step has
    // tested LogMode before this point, so the backlog itself first runs on the next step.
    if (in.wheel > 0.0f || (in.upPressed && state.waitState != kWaitChoice) || downOpens) {
      settings.LogMode = true;
      ConsumeInput(context);
    }
  }
  bool handled = false;
  HandleSkipAndAuto(context, handled);
  if (!handled && settings.TextWindow && !(state.forceSwitches & kForceIgnoreActions))
    HandleWindowActions(context);
  // Tested again because HandleWindowActions may just have hidden the window. It used up the right
  // click before doing so, so the same click cannot bring the window back here.
  if (!settings.TextWindow) {
    const bool wheelDown = settings.WheelDown == 1 && (in.downPressed || in.wheel < 0.0f);
    if (state.noInterrupt || settings.AutoMode) {
      settings.TextWindow = true;
    } else if (in.leftPressed || in.rightPressed || wheelDown) {
      settings.TextWindow = true;
      ConsumeInput(context);
      PlaySystemSound(context, kSoundAction);
    }
  }
  // Cleared last, since the tests above read the bits. A step that goes to a system screen, the
  // pointer overlay or the backlog never gets here, and its switches stay set for the next step.
  state.forceSwitches = 0;
}

void TInterpreter::HandleSkipAndAuto(TStepContext& context, bool& handled) {
  TSettings& settings = context.settings;
  const TInputState& in = context.input;
  const bool wheelDown = settings.WheelDown == 1 && in.wheel < 0.0f;
  // Skipping is narrower than the Skip setting: with Skip on but halted at an unread message, the
  // press is not taken here and goes on to the wait.
  if (Skipping(context) && (AnyPress(in) || wheelDown) && !WaitIgnoresSkipStop(state.waitState)) {
    handled = true;
    settings.Skip = false;
    PlaySystemSound(context, kSoundStop);
    ConsumeInput(context);
  } else if (settings.AutoMode && in.leftPressed && (settings.LeftClick & 1)) {
    // When the low bit of LeftClick is clear, a left click leaves auto mode running and is not
    // consumed.
    handled = true;
    settings.AutoMode = false;
    PlaySystemSound(context, kSoundStop);
    ConsumeInput(context);
  }
}

void TInterpreter::HandleWindowActions(TStepContext& context) {
  TSettings& settings = context.settings;
  if (context.input.rightPressed && settings.RightClick != kRightReplayVoice) {
    ConsumeInput(context);
    switch (settings.RightClick) {
      case kRightHideWindow:
        if (!settings.AutoMode && MessageWindowExists()) {
          settings.TextWindow = false;
          PlaySystemSound(context, kSoundAction);
        }
        break;
      case kRightToggleSkip:
        settings.Skip = !settings.Skip;
        if (settings.Skip) settings.TextWindow = true;
        PlaySystemSound(context, kSoundAction);
        break;
      case kRightToggleBacklog:
        settings.LogMode = !settings.LogMode;
        break;
      case kRightQuickSave:
        if (hooks.quickSave) hooks.quickSave(context);
        PlaySystemSound(context, kSoundAction);
        context.menusChanged = true;
        break;
      case kRightQuickLoad:
        if (hooks.quickLoad) hooks.quickLoad(context);
        PlaySystemSound(context, kSoundAction);
        context.menusChanged = true;
        break;
      default:
        break;
    }
  } else if (context.input.middlePressed && settings.MiddleClick == 1) {
    ConsumeInput(context);
    settings.LogMode = !settings.LogMode;
  }
}

}  // namespace script
