#pragma once
// The interpreter's state between steps, and the context one step is given.
#include <cstdint>

class TSettings;
class TInputState;

namespace script {

// Wait states: 0 runs instructions; the others are serviced once per step.
enum TWaitState : int32_t {
  kWaitRun = 0,
  kWaitResume = 1,  // after a reload: resume at once
  kWaitTimed = 2,   // opcode 16
  kWaitHard = 3,    // opcode 28
  kWaitSoundEffect = 4,
  kWaitTyping = 5,
  kWaitTypingPause = 6,
  kWaitPageEnd = 7,
  kWaitChooseTransition = 8,
  kWaitTransition = 9,
  kWaitScrollDelay = 10,  // opcodes 7, 45, after their transition
  kWaitScroll = 11,
  kWaitChoice = 12,
  kWaitChoiceDone = 13,
  kWaitMusicPosition = 14,
  kWaitFlash = 17,
  kWaitShake = 18,
  kWaitColourFade = 19,
  kWaitQuake = 20,
  kWaitViewScroll = 21,           // opcode 140
  kWaitBackgroundAnimation = 22,  // opcode 141
  kWaitAnimation = 23,            // opcode 148
  kWaitExtrasFirst = 24,
  kWaitExtrasLast = 26,
  kWaitMovieFirst = 27,
  kWaitMovieLast = 29,
  kWaitPageScreenFirst = 32,
  kWaitPageScreenLast = 34,
};

// One-shot switches, cleared at the end of input handling.
enum TForceSwitch : uint32_t {
  kForceCloseBacklog = 1u << 0,
  kForceStopSkip = 1u << 1,
  kForceShowWindow = 1u << 2,
  kForceIgnoreActions = 1u << 3,  // right and middle click do nothing this step
};

// Marking bits of opcode 154.
enum TMarkingBit : uint32_t {
  kMarkAllRead = 1u << 0,
  kMarkNoReadState = 1u << 1,
  kMarkNoBackgrounds = 1u << 2,
  kMarkNoMusic = 1u << 3,
};

constexpr int32_t kDefaultTransitionFrames = 30;
constexpr int32_t kFramesPerSecond = 30;

struct TInterpreterState {
  int32_t waitState = kWaitRun;
  int32_t resumeState = kWaitRun;
  int32_t savedWaitState = kWaitRun;
  int32_t frameCounter = 0;  // -1: the wait has no bound
  int32_t typingCounter = 0;
  int32_t charactersShown = 0;
  int32_t transitionNumber = 0;
  int32_t transitionLength = kDefaultTransitionFrames;
  bool continueFlag = false;
  bool redraw = false;
  bool noInterrupt = false;
  bool recordOff = false;
  uint32_t markingBits = 0;
  int32_t autosaveHold = 0;
  int32_t pendingLinkTarget = -1;
  int32_t pendingLinkChoice = -1;
  uint32_t forceSwitches = 0;
  bool replay = false;
};

// What one step hands to the commands: the player's settings and input, and
// what the step reports back to the frame loop.
struct TStepContext {
  TSettings& settings;
  TInputState& input;
  bool& menusChanged;
  bool& noPacing;
};

// Seconds in an operand as whole frames; anything not a positive finite
// number (the default pattern included) is 0.
int32_t SecondsToFrames(float seconds);

}  // namespace script
