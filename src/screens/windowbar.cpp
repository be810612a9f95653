/*
 * Turns clicks on the message bar into changed settings or calls of the services it was given, and
 * holds back its picture until later in the step. The order is Prepare, Run, Draw: Prepare empties
 * the kept looks, the buttons' draw callbacks record new ones during Run, and Draw sends them to
 * the renderer. The ran flag links the three, since it stops a second Run and tells Draw whether
 * the recorded looks come from real input.
 */
#include "screens/windowbar.h"

#include <array>

#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/voveruv.h"
#include "screens/systemsound.h"

namespace screens {

namespace {

constexpr int16_t kBarY = 685;
constexpr int16_t kBarHeight = 21;
constexpr int16_t kNormalSlot = 40;
constexpr int16_t kRolloverSlot = 41;
constexpr int16_t kDownSlot = 42;
constexpr int16_t kDisabledSlot = 43;
// Every button of the bar, for the masks of a run.
constexpr uint32_t kAllButtons = 0xFFFFFFFF;
// MiddleClick 0 and RightClick 5 replay the voice.
constexpr int32_t kMiddleClickReplays = 0;
constexpr int32_t kRightClickReplays = 5;

struct TBarPlace {
  uint32_t id;
  int16_t x;
  int16_t width;
  const char* label;  // read aloud when reached
};

// The rows follow the ids, not the places on screen, where skip (918) comes before auto (979).
// Sorted by x the buttons touch without gaps: 640 + 71 = 711, 711 + 79 = 790, and so on to 1237 +
// 43 = 1280. Changing one width means moving its neighbours.
constexpr std::array<TBarPlace, 10> kBarPlaces{{
    {kBarQuickSave, 640, 71, "クイックセーブ"},
    {kBarQuickLoad, 711, 79, "クイックロード"},
    {kBarSave, 790, 62, "セーブ"},
    {kBarLoad, 852, 66, "ロード"},
    {kBarConfiguration, 1101, 75, "設定"},
    {kBarAuto, 979, 66, "オート"},
    {kBarSkip, 918, 61, "スキップ"},
    {kBarBacklog, 1045, 56, "バックログ"},
    {kBarHide, 1237, 43, "ウィンドウを消す"},
    {kBarReturnToTitle, 1176, 61, "タイトルに戻る"},
}};

// An unset query counts as false. A missing noInterrupt thus leaves the bar usable, while a
// missing saveAllowed or anyQuickSave disables the buttons that depend on it.
bool Ask(const std::function<bool()>& query) { return query && query(); }

}  // namespace

// The callbacks below capture this, so the bar must not be copied or moved once it is built.
TWindowBar::TWindowBar(TWindowBarServices given) : services(std::move(given)) {
  const TScreenButton::TDraw keep = [this](TScreenContext&, uint32_t, int32_t x, int32_t y, const TLook& look,
                                           int32_t width, int32_t height) {
    shown.push_back({int16_t(x), int16_t(y), int16_t(width), int16_t(height), look});
  };
  for (const TBarPlace& place : kBarPlaces) {
    TScreenButton button;
    button.id = place.id;
    button.Place(place.x, kBarY, place.width, kBarHeight);
    button.SheetLooks(kNormalSlot, kRolloverSlot, kDownSlot, kDisabledSlot);
    button.pressSound = kSoundPress;
    button.fireOnRelease = true;
    button.label = place.label;
    button.onClick = [this](TScreenContext& context, uint32_t id) { Act(id, context); };
    button.isEnabled = [this](TScreenContext& context, uint32_t id) { return Enabled(id, context.settings); };
    // Auto and skip read their lit state from the settings each time, so a change made elsewhere
    // shows here as well.
    if (place.id == kBarAuto)
      button.isOn = [](TScreenContext& context, uint32_t) { return context.settings.AutoMode; };
    if (place.id == kBarSkip)
      button.isOn = [](TScreenContext& context, uint32_t) { return context.settings.Skip; };
    // The looks are kept and added by Draw, over the message windows.
    button.drawNormal = button.drawRollover = button.drawDown = button.drawDisabled = keep;
    button.mayDraw = [] { return false; };
    buttons.items.push_back(std::move(button));
  }
  // Up and down belong to the story (the backlog, the next page).
  buttons.focusAxes = kFocusHorizontal;
}

// An open backlog blocks saving, quick loading, auto, skip and the backlog button, but not load or
// configuration. Return to title falls to the default and stays enabled even in no-interrupt mode.
bool TWindowBar::Enabled(uint32_t id, const TSettings& settings) const {
  const bool interruptible = !Ask(services.noInterrupt);
  const bool noBacklog = !settings.LogMode;
  switch (id) {
    case kBarQuickSave:
    case kBarSave:
      return noBacklog && interruptible && Ask(services.saveAllowed);
    case kBarQuickLoad:
      return noBacklog && interruptible && Ask(services.anyQuickSave);
    case kBarLoad:
    case kBarConfiguration:
      return interruptible;
    case kBarAuto:
    case kBarSkip:
    case kBarBacklog:
      return noBacklog && interruptible;
    case kBarHide:
      return interruptible && settings.TextWindow;
    default:
      return true;
  }
}

// Settings are changed directly, and services are called only if they are set. The backlog and
// hide cases only switch one way; Enabled then disables their button until the setting is changed
// back elsewhere.
void TWindowBar::Act(uint32_t id, TScreenContext& context) {
  TSettings& settings = context.settings;
  switch (id) {
    case kBarQuickSave:
      if (services.quickSave) services.quickSave(context);
      context.menusChanged = true;
      break;
    case kBarQuickLoad:
      if (services.quickLoad) services.quickLoad(context);
      context.menusChanged = true;
      break;
    case kBarSave:
    case kBarLoad:
      if (services.openSaveLoad) services.openSaveLoad(id == kBarSave);
      break;
    case kBarConfiguration:
      if (services.openConfiguration) services.openConfiguration();
      break;
    case kBarAuto:
      settings.AutoMode = !settings.AutoMode;
      break;
    case kBarSkip:
      settings.Skip = !settings.Skip;
      break;
    case kBarBacklog:
      settings.LogMode = true;
      break;
    case kBarHide:
      settings.TextWindow = false;
      break;
    case kBarReturnToTitle:
      if (services.ask) {
        // The return happens only in the callback for yes, so the click itself does no more than
        // ask.
        services.ask(context, kReturnTitleQuestion, [this](TScreenContext&) {
          if (services.returnToTitle) services.returnToTitle();
        });
      }
      break;
    default:
      break;
  }
}

void TWindowBar::Prepare() {
  buttons.Prepare();
  shown.clear();
  ran = false;
}

// A second call in the same step returns false even if the first returned true, so the caller has
// to use the first result. The replay click is tried only when the pointer is on no button.
bool TWindowBar::Run(TScreenContext& context) {
  if (ran) return false;
  ran = true;
  // Emptied again because a Draw earlier in the step may have recorded disabled looks.
  shown.clear();
  const bool onBar = buttons.Run(context);
  return onBar || ReplayClick(context);
}

// Both mouse buttons together still replay only once. The result is false when no voice started,
// which leaves the click to the caller.
bool TWindowBar::ReplayClick(TScreenContext& context) const {
  const TInputState& input = context.input;
  const bool asked = (input.middlePressed && context.settings.MiddleClick == kMiddleClickReplays) ||
                     (input.rightPressed && context.settings.RightClick == kRightClickReplays);
  return asked && services.replayVoice && services.replayVoice(context);
}

void TWindowBar::Draw(TScreenContext& context) {
  if (!ran) {
    // A bar that took no input in this step cannot act: every button shows
    // its disabled look, and a press it held is forgotten rather than
    // acted on by a release in a later step.
    shown.clear();
    buttons.Run(context, kAllButtons, kAllButtons);
    buttons.Reset();
  }
  // Without a renderer only the drawing is skipped; the held press has already been dropped above.
  if (!context.renderer) return;
  for (const TShownLook& item : shown) {
    if (!item.look.Draws()) continue;
    context.renderer->AddImage(item.x, item.y, item.look.slot, item.look.x, item.look.y, item.width,
                               item.height, 1.0f, 0, 0);
  }
  // Outlines come after all the looks so that no neighbouring button covers them, and only in a
  // step where the bar took input.
  for (size_t i = 0; i < buttons.items.size(); ++i) {
    if (ran && buttons.Focused(context, i))
      DrawFocusOutline(context.renderer, TButtonList::HitRect(buttons.items[i]));
  }
}

}  // namespace screens
