/*
 * Decides which screen draws and takes input in a step, and lays the confirmation box over it. A
 * question raised while a screen runs captures that screen's picture and runs the box in the same
 * step. An answer pops the box; a pending notice replaces the whole stack, so closing it leaves
 * nothing open.
 */
#include "screens/systemscreens.h"

#include "config/settings.h"
#include "graphics/fontslots.h"
#include "graphics/slotmap.h"
#include "graphics/voveruv.h"
#include "screens/systemsound.h"

namespace screens {

void CaptureScreen(VOveruv* renderer, int32_t slot) {
  if (!renderer) return;
  renderer->ComposeWithoutOutput();
  renderer->CopyScreen(slot, false);
  renderer->BeginCueList(true);
  renderer->AddImage(0, 0, slot, 1.0f, 0, 0);
}

void CaptureBackground(VOveruv* renderer) { CaptureScreen(renderer, slot::kConfirmBackground); }

void TSystemScreens::Open(TScreen& screen) {
  // The stack holds bare pointers, so the screen must outlive its stay there.
  stack.assign(1, &screen);
  screen.Open();
}

void TSystemScreens::Close(TSoundSystem* sound) {
  stack.clear();
  PlaySystemSound(sound, kSoundClose);
}

void TSystemScreens::Confirm(TScreenContext& context, std::string_view text, TConfirmation::TYes yes,
                             bool capture) {
  if (Asking()) return;
  if (context.settings.NoConfirmDialog) {
    if (yes) yes(context);
    return;
  }
  confirmation.Ask(text, std::move(yes));
  stack.push_back(&confirmation);
  OpenBox(context);
  if (capture) CaptureBackground(context.renderer);
}

void TSystemScreens::OpenBox(TScreenContext& context) {
  confirmation.Open();
  // A yes action that ran without a box may have left this set; cleared here, it cannot close the
  // screen under the new box.
  returnToStory = false;
  if (!context.renderer) return;
  for (const std::string& line : confirmation.Lines())
    context.renderer->Fonts().EnsureString(TConfirmation::kFontSlot, line);
}

void TSystemScreens::Run(TScreenContext& context) {
  const bool boxRuns = Asking();
  if (!boxRuns) {
    if (TScreen* top = Top()) top->Run(context);
    // The screen asked a question: its picture of this step is the box's
    // background.
    if (Asking()) CaptureBackground(context.renderer);
  }
  if (Asking()) RunConfirmation(context);
  // A notice that follows a question keeps the question's background.
  if (!pendingNotice.empty()) ShowNotice(context, !boxRuns);
}

void TSystemScreens::ShowNotice(TScreenContext& context, bool capture) {
  confirmation.Ask(pendingNotice, nullptr, true);
  pendingNotice.clear();
  stack.assign(1, &confirmation);
  OpenBox(context);
  if (capture) CaptureBackground(context.renderer);
}

void TSystemScreens::RunConfirmation(TScreenContext& context) {
  confirmation.Run(context);
  // The yes action may itself have opened or closed screens; the box is then no longer on top, and
  // popping would remove the wrong entry.
  if (!confirmation.Answered() || !Asking()) return;
  stack.pop_back();
  if (returnToStory) stack.clear();
  returnToStory = false;
}

}  // namespace screens
