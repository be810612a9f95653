#pragma once
// The bar of ten buttons under the message text (quick save, quick load,
// save, load, skip, auto, backlog, configuration, return to title, hide the
// window) and the click that replays the newest voice.
//
// The bar runs inside every wait it is shown in, before the wait looks at
// the click, so a click on it never reaches the story; but it lies over the
// message window, which is drawn at the end of the step. So a run keeps the
// looks its buttons chose, and Draw adds them once the windows are drawn.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "screens/confirmation.h"
#include "screens/screen.h"
#include "screens/screenbutton.h"

class TSettings;

namespace screens {

// Button ids, in the order of the list.
enum TWindowBarButton : uint32_t {
  kBarQuickSave = 2,
  kBarQuickLoad = 4,
  kBarSave = 8,
  kBarLoad = 16,
  kBarConfiguration = 32,
  kBarAuto = 64,
  kBarSkip = 128,
  kBarBacklog = 256,
  kBarHide = 512,
  kBarReturnToTitle = 1024,
};

constexpr std::string_view kReturnTitleQuestion = "RETURN_TITLE:タイトル画面に戻ります。\nよろしいですか？";

// What the bar needs of the running game.
struct TWindowBarServices {
  // A save point is held and the scripts permit saving.
  std::function<bool()> saveAllowed;
  // A quick-save file exists.
  std::function<bool()> anyQuickSave;
  // The scripts run in no-interrupt mode.
  std::function<bool()> noInterrupt;
  std::function<void(TScreenContext&)> quickSave;
  std::function<void(TScreenContext&)> quickLoad;
  std::function<void(bool save)> openSaveLoad;
  std::function<void()> openConfiguration;
  // Asks a question in the confirmation box over this step's picture.
  std::function<void(TScreenContext&, std::string_view text, TConfirmation::TYes yes)> ask;
  // Ends the run; the next one starts at the title.
  std::function<void()> returnToTitle;
  // Replays the newest voice; true when one started.
  std::function<bool(TScreenContext&)> replayVoice;
};

class TWindowBar {
public:
  explicit TWindowBar(TWindowBarServices services);

  // At the start of every script step, whether or not the bar runs.
  void Prepare();
  // Runs the buttons and the replay click (at most once a step); true when
  // the pointer was on a button, enabled or not, or a replay started.
  bool Run(TScreenContext& context);
  // Adds the buttons over the message windows: the looks of this step's
  // run, or, in a step where the bar took no input, the disabled looks.
  void Draw(TScreenContext& context);

  const TButtonList& Buttons() const { return buttons; }

private:
  struct TShownLook {
    int16_t x, y, width, height;
    TLook look;
  };

  bool Enabled(uint32_t id, const TSettings& settings) const;
  void Act(uint32_t id, TScreenContext& context);
  bool ReplayClick(TScreenContext& context) const;

  TWindowBarServices services;
  TButtonList buttons;
  std::vector<TShownLook> shown;
  bool ran = false;
};

}  // namespace screens
