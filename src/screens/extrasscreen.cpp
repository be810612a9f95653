/*
 * Sends each step to the screen the current state names and stores the state that screen returns
 * for the next step. Set-up states fall through or call Run themselves, so a new screen is already
 * run in its first step.
 */
#include "screens/extrasscreen.h"

#include "screens/systemscreens.h"
#include "script/variables.h"

namespace screens {

float GlobalValue(script::TVariables& variables, int32_t index) {
  const float* value = variables.Global(index);
  return value ? *value : 0.0f;
}

void SetGlobal(script::TVariables& variables, int32_t index, float value) {
  if (float* at = variables.Global(index)) *at = value;
}

// The three screens bind to s in their initialisers, so s must stay declared before them.
TExtrasScreen::TExtrasScreen(TExtrasServices services) : s(std::move(services)) {}

TExtrasReport TExtrasScreen::Run(TScreenContext& context) {
  TExtrasReport report;
  switch (state) {
    case kTitleSetUp:
      title.SetUp(context);
      [[fallthrough]];
    case kTitle:
      state = title.Run(context, report);
      break;
    case kMusicRoomSetUp:
      musicRoom.SetUp(context);
      [[fallthrough]];
    case kMusicRoom:
      state = musicRoom.Run(context);
      break;
    case kImageGallerySetUp:
      gallery.SetUp(context, false, true);
      state = gallery.Run(context, report);
      break;
    case kSceneGallerySetUp:
    case kSceneGalleryAfterReplay:
      // The state tells a fresh visit from a return after a replay, which goes back to the page
      // left before.
      gallery.SetUp(context, true, state == kSceneGallerySetUp);
      [[fallthrough]];
    default:
      state = gallery.Run(context, report);
      break;
  }
  // A notice told from outside the story (self-voicing without a speech
  // service) opens over this step's picture.
  if (s.systemScreens.NoticePending()) s.systemScreens.ShowNotice(context, true);
  return report;
}

}  // namespace screens
