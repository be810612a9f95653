/*
 * Runs the title screen as a three-phase machine, advanced by one call of Run per step. SetUp has
 * to come before each visit: it loads the pictures, works out which buttons are shown or enabled,
 * and rewinds phase and counter. The button predicates made in the constructor read those two
 * flags when they are asked, so a single button list serves every visit. In the menu phase a fired
 * button or a stored request becomes a returned state, a service call or a call of Leave; only the
 * fade-out writes to the report.
 */
#include "screens/titlescreen.h"

#include <array>
#include <utility>

#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/voveruv.h"
#include "screens/interfaceimages.h"
#include "screens/systemscreens.h"
#include "screens/systemsound.h"
#include "sound/musiccomponent.h"
#include "sound/soundsettings.h"
#include "sound/voiceplayer.h"

namespace screens {

namespace {

constexpr int16_t kButtonY = 660;
constexpr int16_t kButtonWidth = 136;
constexpr int16_t kButtonHeight = 31;
// The configuration button sits above quit, at the right end of the bar.
// Its looks have a picture of their own, the normal one at its left and
// the rollover and down one beside it; a game whose title pictures do not
// include it has no such button.
constexpr int16_t kConfigurationY = 616;
constexpr const char* kConfigurationPicture = "title_button_config";
constexpr int16_t kConfigurationPressedX = 136;

// One row of the table the constructor turns into buttons. The id is also the value RunMenu
// switches on, so each row needs a bit of its own.
struct TTitleButton {
  uint32_t id;
  int16_t x;
  int16_t y;
  const char* label;  // read aloud when reached
};
// All rows share one size, 136 by 31. Configuration therefore covers y 616 to 646 and quit, at the
// same x, 660 to 690, so their areas do not overlap.
constexpr std::array<TTitleButton, 8> kButtons{{
    {TTitleScreen::kStart, 43, kButtonY, "はじめから"},
    {TTitleScreen::kLoad, 204, kButtonY, "つづきから"},
    {TTitleScreen::kImageGallery, 364, kButtonY, "CGモード"},
    {TTitleScreen::kSceneGallery, 524, kButtonY, "シーン"},
    {TTitleScreen::kMusicRoom, 684, kButtonY, "ミュージック"},
    {TTitleScreen::kExtra, 846, kButtonY, "おまけ"},
    {TTitleScreen::kQuit, 1103, kButtonY, "終了"},
    {TTitleScreen::kConfiguration, 1103, kConfigurationY, "設定"},
}};

constexpr const char* kTitleSound = "YN_SYS004";
constexpr const char* kQuitQuestion = "QUIT_APPLICATION:アプリケーションを終了します。\nよろしいですか？";

}  // namespace

// The predicates capture this, so the screen has to stay at one address for as long as its buttons
// are used.
TTitleScreen::TTitleScreen(TExtrasServices& services) : s(services) {
  for (const TTitleButton& row : kButtons) {
    TScreenButton b;
    b.id = row.id;
    b.Place(row.x, row.y, kButtonWidth, kButtonHeight);
    b.SheetLooks(extraslots::kTitleNormal, extraslots::kTitleRollover, extraslots::kTitleDown, -1);
    b.hoverSound = kSoundChange;
    b.label = row.label;
    b.pressSound = kSoundPress;
    b.fireOnRelease = true;
    if (row.id == kExtra) b.isEnabled = [this](TScreenContext&, uint32_t) { return extraUnlocked; };
    // These looks replace the ones SheetLooks gave above, so this block has to stay after that
    // call. The offset 136 equals the button width: the normal look starts at x 0 of the picture
    // and the pressed one right beside it.
    if (row.id == kConfiguration) {
      b.normalLook = {extraslots::kTitleConfiguration, 0, 0};
      b.rolloverLook = b.downLook = {extraslots::kTitleConfiguration, kConfigurationPressedX, 0};
      b.isVisible = [this](TScreenContext&, uint32_t) { return configurationShown; };
    }
    buttons.items.push_back(b);
  }
}

void TTitleScreen::SetUp(TScreenContext& context) {
  extraUnlocked = GlobalValue(s.variables, kExtraUnlockedGlobal) != 0.0f;
  // Cleared first, so that without a renderer, or when the picture does not load, the button stays
  // hidden.
  configurationShown = false;
  if (context.renderer) {
    LoadInterfaceImage(*context.renderer, extraslots::kTitleBase, "title_base");
    LoadInterfaceImage(*context.renderer, extraslots::kTitleNormal, "title_button_normal");
    LoadInterfaceImage(*context.renderer, extraslots::kTitleRollover, "title_button_down");
    LoadInterfaceImage(*context.renderer, extraslots::kTitleDown, "title_button_down");
    configurationShown =
        LoadInterfaceImage(*context.renderer, extraslots::kTitleConfiguration, kConfigurationPicture);
  }
  buttons.Reset();
  phase = kFadeIn;
  counter = 0;
}

int32_t TTitleScreen::Run(TScreenContext& context, TExtrasReport& report) {
  switch (phase) {
    case kFadeIn:
      RunFadeIn(context);
      return kTitle;
    case kMenu:
      return RunMenu(context);
    default:
      RunFadeOut(context, report);
      return kTitle;
  }
}

// Shared by the fade-in and the menu. The buttons run during the fade-in too, but only RunMenu
// reads their firedMask.
void TTitleScreen::DrawMenu(TScreenContext& context) {
  if (context.renderer) context.renderer->AddImage(0, 0, extraslots::kTitleBase, 1.0f, 0, 0);
  buttons.Prepare();
  buttons.Run(context);
}

// The channel of the title music falls silent while the picture comes up;
// a click shows the whole picture at once.
void TTitleScreen::RunFadeIn(TScreenContext& context) {
  s.music.StopMusic(kTitleMusicChannel, TMusicComponent::kMusicStopFade);
  DrawMenu(context);
  if (context.renderer)
    context.renderer->AddFill(0, 0, 1280, 720, 0, 1.0f - static_cast<float>(counter) / kFadeSteps, 0);
  // The black fill above used the counter before this increment: opacity 1.0 at 0, 0.5 at 15 and
  // 1/30 at 29. That thirtieth step raises the counter to 30 and starts the menu; a click does so
  // in whichever step it comes.
  ++counter;
  if (counter < kFadeSteps && !context.input.leftPressed) return;
  s.music.PlayMusic(kTitleMusicChannel, kTitleMusic, 1.0f);
  s.voices.PlayEffect(kTitleSound, -1, 1.0f, SoundSettingsOf(context.settings), false);
  phase = kMenu;
  counter = 0;
}

int32_t TTitleScreen::RunMenu(TScreenContext& context) {
  DrawMenu(context);
  // A request from Press wins over a click in the same step and is cleared as it is read, so it
  // acts once. One made during the fade-in waits for the first menu step. The cases compare the
  // whole mask, so one matches only when exactly one bit is set.
  const uint32_t fired = requested ? std::exchange(requested, 0u) : buttons.firedMask;
  switch (fired) {
    case kStart:
      Leave(context, 0.0f);
      break;
    case kExtra:
      Leave(context, 1.0f);
      break;
    case kLoad:
      if (s.openLoad) s.openLoad();
      break;
    case kConfiguration:
      if (s.openConfiguration) s.openConfiguration();
      break;
    case kImageGallery:
      // Returned at once with phase still at kMenu, so coming back without SetUp would continue in
      // the menu with no fade.
      return kImageGallerySetUp;
    case kSceneGallery:
      return kSceneGallerySetUp;
    case kMusicRoom:
      return kMusicRoomSetUp;
    case kQuit:
      s.systemScreens.Confirm(
          context, kQuitQuestion,
          [this](TScreenContext&) {
            if (s.quit) s.quit();
          },
          true);
      break;
    default:
      break;
  }
  return kTitle;
}

// The picture as it stands becomes the still that fades out.
void TTitleScreen::Leave(TScreenContext& context, float choice) {
  // RunMenu has already drawn the menu for this step when it calls Leave. The choice stored below
  // is 0 for start and 1 for extra.
  s.music.StopMusic(kTitleMusicChannel, TMusicComponent::kMusicStopFade);
  phase = kFadeOut;
  counter = 0;
  CaptureScreen(context.renderer, extraslots::kTitleFadeOut);
  SetGlobal(s.variables, kChoiceGlobal, choice);
}

void TTitleScreen::RunFadeOut(TScreenContext& context, TExtrasReport& report) {
  if (context.renderer)
    context.renderer->AddImage(0, 0, extraslots::kTitleFadeOut,
                               1.0f - static_cast<float>(counter) / kFadeSteps, 0, 0);
  // The still is drawn at full opacity first and at 1/30 in the thirtieth step, which is also the
  // one that reports leaving. A click reports it sooner; until then the report is left untouched.
  ++counter;
  if (counter >= kFadeSteps || context.input.leftPressed) report.result = kExtrasLeave;
}

}  // namespace screens
