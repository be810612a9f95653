#pragma once
// The configuration screen: the player changes a selection of the settings
// inside the game's own picture. Two buttons (reset everything, close), four
// radio pairs (skip mode, confirmation boxes, screen effects, full screen),
// ten sliders (message and page speed, three volumes, four character voices,
// the alpha of the message background) and a sample of the message colours.
//
// Every change goes straight into the live settings record; the frame loop
// sees it at the end of the frame and does what the change needs (full
// screen, fonts), and the next step's volumes follow it. The record is the
// one written at exit, so the changes are kept like the menu's.
//
// A slider's knob sits at the offset of the setting's current step. Pressing
// the track away from the knob makes it jump there (centred under the
// pointer); pressing the knob grabs it where it was hit, and while the left
// button is held the knob follows the pointer, also off the track.
#include <array>
#include <cstdint>

#include "screens/screen.h"
#include "screens/screenbutton.h"

namespace screens {

class TSystemScreens;

class TConfigScreen : public TScreen {
public:
  static constexpr int32_t kSliderCount = 10;
  static constexpr int32_t kRadioPairCount = 4;
  // Button ids of the two commands.
  static constexpr uint32_t kResetButton = 1;
  static constexpr uint32_t kCloseButton = 2;
  // The knob slides over the track's width less its own.
  static constexpr int32_t kKnobTravel = 233;
  static constexpr int32_t kKnobWidth = 19;

  explicit TConfigScreen(TSystemScreens& screens);
  void Open() override { setUp = false; }
  void Run(TScreenContext& context) override;

  // Where slider k's knob is drawn, counted from its track's left end.
  int32_t KnobOffset(int32_t slider) const;

private:
  void SetUp(TScreenContext& context);
  void BuildButtons();
  void BuildRadios();
  void BuildSliders();
  void DrawSamples(TScreenContext& context) const;
  void PlaceKnobs(const TSettings& settings);
  void PressSlider(TScreenContext& context, int32_t slider);
  void DragSlider(TScreenContext& context, int32_t slider);
  void ResetAll(TScreenContext& context);

  TSystemScreens& screens;
  TButtonList buttons;
  TButtonList radios;
  TButtonList sliders;
  // Where in the knob the pointer holds it, per slider.
  std::array<int32_t, kSliderCount> grab{};
  bool setUp = false;
};

// The knob offset of step index i on a slider of the given number of steps,
// and the step index a knob offset (0 … kKnobTravel) stands for.
int32_t KnobOffsetOf(int32_t index, int32_t steps);
int32_t StepIndexAt(int32_t offset, int32_t steps);

}  // namespace screens
