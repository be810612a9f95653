#include "screens/configscreen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/fontslots.h"
#include "graphics/voveruv.h"
#include "qelib/codepage.h"
#include "screens/systemscreens.h"
#include "screens/systemsound.h"

namespace screens {

namespace {

constexpr int16_t kBaseSlot = 50;
constexpr int16_t kKnobSlot = 51;
constexpr int16_t kButtonNormal = 52;
constexpr int16_t kButtonRollover = 53;
constexpr int16_t kButtonDown = 54;

constexpr const char* kResetQuestion = "INIT_SETTINGS:全ての設定を初期化します。\nよろしいですか？";

// The knob's picture on the slider sheet, the same in every look.
constexpr int16_t kKnobSourceX = 527;
constexpr int16_t kKnobSourceY = 234;
constexpr int16_t kTrackWidth = 252;
constexpr int16_t kTrackHeight = 32;
// A press this close to either end of the track puts the knob at that end.
constexpr int32_t kKnobHalf = 9;

constexpr int16_t kRadioHeight = 27;

// The message background sample and the two text colour samples under it.
constexpr int32_t kSampleX = 658;
constexpr int32_t kSampleY = 378;
constexpr int32_t kSampleWidth = 554;
constexpr int32_t kSampleHeight = 97;
constexpr int32_t kSampleFont = 0;
constexpr int32_t kSamplePitch = 28;
constexpr int32_t kSampleCentreX = 935;
constexpr int32_t kNewTextY = 398;
constexpr int32_t kReadTextY = 426;
constexpr const char* kNewTextSample = "未読テキストカラーサンプル";
constexpr const char* kReadTextSample = "既読テキストカラーサンプル";

// Every control has a label, read aloud when the control is reached.
struct TCommandButton {
  uint32_t id;
  int16_t x, y, width, height;
  const char* label;
};
constexpr std::array<TCommandButton, 2> kCommandButtons{{
    {TConfigScreen::kResetButton, 1038, 572, 178, 38, "設定の初期化"},
    {TConfigScreen::kCloseButton, 1168, 650, 83, 44, "閉じる"},
}};

// A radio pair: the first button sets values[0], the second values[1], and
// each shows its down look while the setting holds its value. A pair stands
// for either a switch (flag) or a number.
struct TRadioPair {
  int16_t firstX, secondX, y, width;
  bool TSettings::*flag;
  int32_t TSettings::*number;
  std::array<int32_t, 2> values;
  std::array<const char*, 2> labels;
};
const std::array<TRadioPair, TConfigScreen::kRadioPairCount> kRadioPairs{{
    {348, 483, 194, 121, nullptr, &TSettings::SkipMode, {2, 1}, {"既読のみスキップ", "すべてスキップ"}},
    {942, 1012, 194, 56, &TSettings::NoConfirmDialog, nullptr, {0, 1}, {"確認する", "確認しない"}},
    {942, 1012, 229, 56, &TSettings::NoEffect, nullptr, {0, 1}, {"エフェクトあり", "エフェクトなし"}},
    {942, 1077, 265, 122, &TSettings::FullScreenMode, nullptr, {0, 1}, {"ウィンドウ", "フルスクリーン"}},
}};

int32_t RadioValue(const TRadioPair& pair, const TSettings& s) {
  return pair.flag ? static_cast<int32_t>(s.*pair.flag) : s.*pair.number;
}

void SetRadioValue(const TRadioPair& pair, TSettings& s, int32_t value) {
  if (pair.flag) {
    s.*pair.flag = value != 0;
  } else {
    s.*pair.number = value;
  }
}

enum class TSliderKind : uint8_t { FontSpeed, PageSpeed, Volume, Voice, Alpha };

struct TSlider {
  TSliderKind kind;
  int32_t steps;
  int16_t trackX, trackY;
  const char* label;
  int32_t TSettings::*volume = nullptr;
  int32_t voiceBit = 0;
};
const std::array<TSlider, TConfigScreen::kSliderCount> kSliders{{
    {TSliderKind::FontSpeed, 4, 350, 234, "文字の速さ"},
    {TSliderKind::PageSpeed, 4, 350, 270, "オートの速さ"},
    {TSliderKind::Volume, 5, 350, 369, "全体の音量", &TSettings::SoundVolume},
    {TSliderKind::Volume, 5, 350, 404, "音楽の音量", &TSettings::MusicVolume},
    {TSliderKind::Volume, 5, 350, 439, "効果音の音量", &TSettings::EffectVolume},
    {TSliderKind::Voice, 2, 350, 481, "ボイス1", nullptr, 0},
    {TSliderKind::Voice, 2, 350, 516, "ボイス2", nullptr, 1},
    {TSliderKind::Voice, 2, 350, 551, "ボイス3", nullptr, 2},
    {TSliderKind::Voice, 2, 350, 587, "ボイス4", nullptr, 3},
    {TSliderKind::Alpha, 256, 943, 304, "ウィンドウの濃さ"},
}};

constexpr int32_t kSlowestSpeed = 3;
constexpr int32_t kQuietestVolume = 4;
constexpr uint32_t kColourMask = 0x00FFFFFFu;
constexpr int32_t kAlphaShift = 24;

uint32_t Unsigned(int32_t value) { return static_cast<uint32_t>(value); }

// The step index the knob of a slider shows for the settings.
int32_t StepIndex(const TSlider& slider, const TSettings& s) {
  switch (slider.kind) {
    case TSliderKind::FontSpeed:
      return kSlowestSpeed - s.FontSpeed;
    case TSliderKind::PageSpeed:
      return s.TextPageSpeed;
    case TSliderKind::Volume:
      return kQuietestVolume - s.*slider.volume;
    case TSliderKind::Voice:
      return (Unsigned(s.CVList) >> slider.voiceBit) & 1;
    case TSliderKind::Alpha:
      return static_cast<int32_t>(Unsigned(s.TextColorBackground) >> kAlphaShift);
  }
  return 0;
}

// The alpha is added as an unsigned byte shifted to the top: a signed sum
// would overflow from 128 up.
void SetStepIndex(const TSlider& slider, TSettings& s, int32_t index) {
  switch (slider.kind) {
    case TSliderKind::FontSpeed:
      s.FontSpeed = kSlowestSpeed - index;
      break;
    case TSliderKind::PageSpeed:
      s.TextPageSpeed = index;
      break;
    case TSliderKind::Volume:
      s.*slider.volume = kQuietestVolume - index;
      break;
    case TSliderKind::Voice:
      s.CVList = static_cast<int32_t>((Unsigned(s.CVList) & ~(1u << slider.voiceBit)) |
                                      (static_cast<uint32_t>(index != 0) << slider.voiceBit));
      break;
    case TSliderKind::Alpha:
      s.TextColorBackground = static_cast<int32_t>((Unsigned(s.TextColorBackground) & kColourMask) +
                                                   (static_cast<uint32_t>(index) << kAlphaShift));
      break;
  }
}

// The slider's setting from a knob offset, clamped to the track.
void ApplyOffset(const TSlider& slider, TSettings& s, int32_t offset) {
  SetStepIndex(slider, s, StepIndexAt(std::clamp(offset, 0, TConfigScreen::kKnobTravel), slider.steps));
}

// The samples as the glyph cache takes them, converted once.
const std::string& NewTextSample() {
  static const std::string text = qelib::Utf8ToCp932(kNewTextSample);
  return text;
}
const std::string& ReadTextSample() {
  static const std::string text = qelib::Utf8ToCp932(kReadTextSample);
  return text;
}

}  // namespace

int32_t KnobOffsetOf(int32_t index, int32_t steps) {
  return steps > 1 ? TConfigScreen::kKnobTravel * index / (steps - 1) : 0;
}

int32_t StepIndexAt(int32_t offset, int32_t steps) {
  if (steps <= 1) return 0;
  const double step = static_cast<double>(TConfigScreen::kKnobTravel) / (steps - 1);
  const auto index = static_cast<int32_t>(std::floor(offset / step + 0.5));
  return std::clamp(index, 0, steps - 1);
}

TConfigScreen::TConfigScreen(TSystemScreens& systemScreens) : screens(systemScreens) {
  BuildButtons();
  BuildRadios();
  BuildSliders();
}

int32_t TConfigScreen::KnobOffset(int32_t slider) const {
  return sliders.items[static_cast<size_t>(slider)].drawX - kSliders[static_cast<size_t>(slider)].trackX;
}

void TConfigScreen::BuildButtons() {
  for (const TCommandButton& c : kCommandButtons) {
    TScreenButton b;
    b.id = c.id;
    b.Place(c.x, c.y, c.width, c.height);
    b.SheetLooks(kButtonNormal, kButtonRollover, kButtonRollover, -1);
    b.pressSound = kSoundPress;
    b.fireOnRelease = true;
    b.label = c.label;
    buttons.items.push_back(b);
  }
  buttons.items[0].onClick = [this](TScreenContext& context, uint32_t) {
    screens.Confirm(
        context, kResetQuestion, [this](TScreenContext& yes) { ResetAll(yes); }, false);
  };
  // The button played its own press sound.
  buttons.items[1].onClick = [this](TScreenContext&, uint32_t) { screens.Close(nullptr); };
}

// Button 2p and its partner 2p + 1 of pair p.
void TConfigScreen::BuildRadios() {
  for (size_t p = 0; p < kRadioPairs.size(); ++p) {
    const TRadioPair& pair = kRadioPairs[p];
    for (size_t member = 0; member < 2; ++member) {
      TScreenButton b;
      b.id = 1u << (2 * p + member);
      b.Place(member == 0 ? pair.firstX : pair.secondX, pair.y, pair.width, kRadioHeight);
      b.SheetLooks(kButtonNormal, kButtonRollover, kButtonDown, -1);
      b.pressSound = kSoundChange;
      b.fireOnRelease = true;
      b.label = pair.labels[member];
      const int32_t value = pair.values[member];
      b.isOn = [&pair, value](TScreenContext& c, uint32_t) { return RadioValue(pair, c.settings) == value; };
      b.onClick = [&pair, value](TScreenContext& c, uint32_t) { SetRadioValue(pair, c.settings, value); };
      radios.items.push_back(b);
    }
  }
}

// The hit area is the whole track; the look is the knob alone.
void TConfigScreen::BuildSliders() {
  for (size_t k = 0; k < kSliders.size(); ++k) {
    const TSlider& slider = kSliders[k];
    TScreenButton b;
    b.id = 1u << k;
    b.hitX = b.drawX = slider.trackX;
    b.hitY = b.drawY = slider.trackY;
    b.hitWidth = kTrackWidth;
    b.hitHeight = kTrackHeight;
    b.drawWidth = b.drawHeight = kKnobWidth;
    b.normalLook = b.rolloverLook = b.downLook = b.disabledLook = {kKnobSlot, kKnobSourceX, kKnobSourceY};
    b.keepDown = true;
    b.label = slider.label;
    const auto index = static_cast<int32_t>(k);
    b.onClick = [this, index](TScreenContext& c, uint32_t) { PressSlider(c, index); };
    b.drawDown = [this, index](TScreenContext& c, uint32_t, int32_t, int32_t, const TLook&, int32_t,
                               int32_t) { DragSlider(c, index); };
    // With the keyboard's focus, left and right move the knob one step.
    b.onStep = [&slider](TScreenContext& c, uint32_t, int32_t step) {
      SetStepIndex(slider, c.settings, std::clamp(StepIndex(slider, c.settings) + step, 0, slider.steps - 1));
    };
    sliders.items.push_back(b);
  }
}

void TConfigScreen::SetUp(TScreenContext& context) {
  PlaceKnobs(context.settings);
  grab.fill(0);
  buttons.Reset();
  radios.Reset();
  sliders.Reset();
  if (context.renderer) {
    context.renderer->Fonts().EnsureString(kSampleFont, NewTextSample());
    context.renderer->Fonts().EnsureString(kSampleFont, ReadTextSample());
  }
  setUp = true;
}

void TConfigScreen::Run(TScreenContext& context) {
  if (!setUp) SetUp(context);
  if (context.renderer) {
    context.renderer->AddImage(0, 0, kBaseSlot, 1.0f, 0, 0);
    DrawSamples(context);
  }
  for (TButtonList* list : {&buttons, &radios, &sliders}) {
    list->Prepare();
    list->Run(context);
  }
  PlaceKnobs(context.settings);
  if (context.input.rightPressed && screens.Showing(*this)) screens.Close(context.sound);
}

// The background colour at its alpha, and each text colour centred on the
// sample by its length in bytes.
void TConfigScreen::DrawSamples(TScreenContext& context) const {
  const TSettings& s = context.settings;
  const uint32_t background = Unsigned(s.TextColorBackground);
  context.renderer->AddFill(kSampleX, kSampleY, kSampleWidth, kSampleHeight, background & kColourMask,
                            static_cast<float>(background >> kAlphaShift) / 255.0f, 0);
  const auto sample = [&](const std::string& line, int32_t colour, int32_t y) {
    const int32_t x = kSampleCentreX - static_cast<int32_t>(line.size()) * kSamplePitch / 4;
    context.renderer->AddText(x, y, kSampleFont, line, kSamplePitch, kSamplePitch, Unsigned(colour), 1.0f);
  };
  sample(NewTextSample(), s.TextColorNewText, kNewTextY);
  sample(ReadTextSample(), s.TextColorNormal, kReadTextY);
}

void TConfigScreen::PlaceKnobs(const TSettings& settings) {
  for (size_t k = 0; k < kSliders.size(); ++k) {
    const TSlider& slider = kSliders[k];
    sliders.items[k].drawX =
        static_cast<int16_t>(slider.trackX + KnobOffsetOf(StepIndex(slider, settings), slider.steps));
  }
}

// On the knob the press only grabs it; elsewhere the knob jumps under the
// pointer first.
void TConfigScreen::PressSlider(TScreenContext& context, int32_t k) {
  const TSlider& slider = kSliders[static_cast<size_t>(k)];
  const int32_t mouseX = context.input.mouseX;
  const int32_t onKnob = mouseX - sliders.items[static_cast<size_t>(k)].drawX;
  if (onKnob >= 0 && onKnob < kKnobWidth) {
    grab[static_cast<size_t>(k)] = onKnob;
    return;
  }
  const int32_t r = mouseX - slider.trackX;
  const int32_t offset = std::clamp(r - kKnobHalf, 0, kKnobTravel);
  ApplyOffset(slider, context.settings, offset);
  grab[static_cast<size_t>(k)] = r - offset;
}

void TConfigScreen::DragSlider(TScreenContext& context, int32_t k) {
  const TSlider& slider = kSliders[static_cast<size_t>(k)];
  ApplyOffset(slider, context.settings, context.input.mouseX - grab[static_cast<size_t>(k)] - slider.trackX);
}

// Every setting goes back to its factory value except the window size (a
// preset or the player's own) and the desktop size it was fitted to: the
// window keeps its size, so the settings keep agreeing with it.
void TConfigScreen::ResetAll(TScreenContext& context) {
  TSettings& s = context.settings;
  const int32_t resolution = s.ScreenResolution;
  const int32_t windowWidth = s.WindowWidth;
  const int32_t windowHeight = s.WindowHeight;
  const int32_t desktopWidth = s.DesktopScreenWidth;
  const int32_t desktopHeight = s.DesktopScreenHeight;
  const TSettings factory;
  s.CopyFrom(factory);
  s.ScreenResolution = resolution;
  s.WindowWidth = windowWidth;
  s.WindowHeight = windowHeight;
  s.DesktopScreenWidth = desktopWidth;
  s.DesktopScreenHeight = desktopHeight;
  SetUp(context);
}

}  // namespace screens
