#pragma once
// What the interpreter's step asks of the rest of the game around the
// commands: the system screens and the backlog that take a step over, the
// message windows the global inputs look at, quick save and load, the
// character animation and the frame's draw list. The game's owner fills these
// in from its families; an empty hook means the part does not exist in this
// game (no screen is open, no window is shown, nothing is drawn).
#include <cstdint>
#include <functional>

#include "script/instruction.h"
#include "script/interpreterstate.h"

namespace script {

struct TStepHooks {
  using TAction = std::function<void(TStepContext&)>;
  using TQuery = std::function<bool()>;

  // Before anything else in a step: volumes follow the settings.
  TAction beginStep;
  // A system screen (save, load, configuration, extras…) is open and runs
  // the step instead of the scripts.
  TQuery systemScreenOpen;
  TAction runSystemScreen;
  // The pointer overlay takes the step while it is active.
  TQuery pointerOverlayActive;
  TAction runPointerOverlay;
  // The backlog takes the step while LogMode is on and history exists.
  TAction runBacklog;
  // The newest message was read before (skipping of read text).
  TQuery newestMessageRead;
  TQuery messageWindowExists;
  TAction quickSave;
  TAction quickLoad;
  // A text link was followed: it goes to the history and the text is pushed.
  std::function<void()> recordLinkInHistory;
  std::function<void()> pushTextState;
  // Before a message that is recorded: the save point (the state a save
  // made during that message holds), then the zapping route's slot.
  std::function<void()> takeSavePoint;
  std::function<void()> storeZappingSlot;
  // A new story or the return to the title: the pages and the voice of
  // the run start over.
  std::function<void()> resetStory;
  // Every instruction just before its command runs, while the module that
  // holds it is still the running one (the route explorer follows what a
  // story reaches through it).
  std::function<void(const TInstruction&)> executing;
  // Character animation and lip-sync, once per step where the game animates.
  TAction animate;
  // The window button bar, run in every wait before it looks at the click:
  // true when the pointer was on the bar where it is shown (or it replayed
  // the voice), and the left click is then not the reader's.
  std::function<bool(TStepContext&)> runWindowButtons;
  // The frame's draw list, at the end of a step that ran the scripts.
  TAction composeFrame;
  // The system sounds of the global inputs (2 stop, 3 action).
  std::function<void(TStepContext&, int32_t sound)> playSystemSound;
};

}  // namespace script
