/*
 * Runs the common course of a page screen: Open keeps the picture on screen and calls SetUp, and
 * Run calls Step until Finish or Cancel stores a result. Finish is Cancel with a sound and a kept
 * picture, so both end the screen the same way.
 */
#include "screens/pagescreen.h"

#include <algorithm>

#include "graphics/slotmap.h"
#include "graphics/voveruv.h"
#include "screens/interfaceimages.h"
#include "screens/systemsound.h"

namespace screens {

void TPageScreen::Open(std::span<const uint32_t> given, TScreenContext& context) {
  words.assign(given.begin(), given.end());
  // Copied before SetUp, so the fade starts from what was shown before this screen did anything.
  if (context.renderer) context.renderer->CopyScreen(slot::kPageOldPicture, false);
  firstRun = true;
  finished = false;
  requested.reset();
  SetUp(context);
}

bool TPageScreen::Run(TScreenContext& context) {
  if (finished) return false;
  if (firstRun) {
    // Gives opacities from 14/15 in the first fade step down to 1/15; after that FadeStep draws
    // nothing.
    fadeCounter = kFadeSteps - 1;
    firstRun = false;
  }
  if (requested) {
    Finish(context, *requested);
    requested.reset();
    return false;
  }
  Step(context);
  return !finished;
}

int32_t TPageScreen::VariableIndex(int32_t word, int32_t fallback) const {
  const bool given =
      word >= 0 && static_cast<size_t>(word) < words.size() && words[size_t(word)] != 0xFFFFFFFFu;
  // A word above the signed range turns negative and is clamped to 0.
  return ClampedIndex(given ? static_cast<int32_t>(words[static_cast<size_t>(word)]) : fallback);
}

int32_t TPageScreen::ClampedIndex(int64_t index) const {
  const auto last = static_cast<int64_t>(services.variables.size()) - 1;
  // The inner max keeps the upper bound from dropping to -1 for an empty area, since clamp needs
  // its bounds in order.
  return static_cast<int32_t>(std::clamp<int64_t>(index, 0, std::max<int64_t>(last, 0)));
}

void TPageScreen::FadeStep(TScreenContext& context) {
  if (fadeCounter <= 0) return;
  if (context.renderer) {
    context.renderer->AddImage(0, 0, slot::kPageOldPicture, static_cast<float>(fadeCounter) / kFadeSteps, 0,
                               0);
  }
  --fadeCounter;
}

void TPageScreen::DrawOldPicture(TScreenContext& context) {
  if (context.renderer) context.renderer->AddImage(0, 0, slot::kPageOldPicture, 1.0f, 0, 0);
}

void TPageScreen::LoadPicture(TScreenContext& context, int32_t slot, std::string_view name) {
  if (context.renderer && !LoadInterfaceImage(*context.renderer, slot, name) && services.missingPicture)
    services.missingPicture(name);
}

void TPageScreen::Finish(TScreenContext& context, float answer) {
  PlaySystemSound(context.sound, kSoundPress);
  if (services.keepPicture) services.keepPicture(context.renderer);
  Cancel(answer);
}

void TPageScreen::Cancel(float answer) {
  result = answer;
  finished = true;
}

}  // namespace screens
