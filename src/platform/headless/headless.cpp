/*
 * Answers the engine from queues filled in advance and keeps what it outputs in memory. Poll hands
 * out posted events first and makes timer events from the headless clock, so they depend on the
 * clock being advanced. Present copies into screen, which Open must have sized beforehand. Dialogs
 * take queued answers and fall back to fixed rules. Fonts come from a pinned file if it opens,
 * otherwise from fontconfig.
 */
#include "platform/headless/headless.h"

#include <algorithm>

#include "platform/audio/audiodevice.h"
#include "platform/fonts/glyphrasteriser.h"
#include "platform/fonts/textshaper.h"

namespace platform {

bool THeadlessEvents::Poll(TEvent& event) {
  if (!queue.empty()) {
    event = queue.front();
    queue.pop_front();
    return true;
  }
  if (ticker.Due(clock.Now())) {
    event = TEvent{};
    event.kind = TEvent::TKind::Timer;
    return true;
  }
  return false;
}

bool THeadlessDisplay::Open(const std::string& windowCaption, TSize pictureSize, TSize windowSize,
                            int32_t monitorIndex, bool) {
  caption = windowCaption;
  open = true;
  picture = pictureSize;
  window = windowSize;
  monitor = monitorIndex;
  screen.assign(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height), 0);
  return true;
}

bool THeadlessDisplay::SetFullScreen(bool on) {
  // Leaving full screen cannot be refused, and a refusal keeps the current state.
  if (on && fullScreenFails) return false;
  fullScreen = on;
  return true;
}

void THeadlessDisplay::Present(const TPicture& shown, std::span<const TRect> rects) {
  if (rects.empty()) return;
  for (const TRect& r : rects) {
    const int32_t left = std::max(0, r.left);
    const int32_t top = std::max(0, r.top);
    const int32_t right = std::min({r.right, picture.width, shown.width});
    const int32_t bottom = std::min({r.bottom, picture.height, shown.height});
    for (int32_t y = top; y < bottom; ++y) {
      const uint32_t* src = shown.pixels + static_cast<size_t>(y) * static_cast<size_t>(shown.pitch);
      uint32_t* dst = screen.data() + static_cast<size_t>(y) * static_cast<size_t>(picture.width);
      // The larger of left and right makes the copy empty for a rectangle outside the picture:
      // with width 640 and a rectangle from 700 to 800, right is 640 and nothing is copied.
      std::copy(src + left, src + std::max(left, right), dst + left);
    }
  }
  ++presentCount;
}

int32_t THeadlessDialogs::Run(const TDialog& dialog) {
  // Compared before this dialog is recorded, or it would match itself.
  const bool repeated = !shown.empty() && shown.back() == dialog.id;
  shown.push_back(dialog.id);
  if (answers.empty()) {
    // Four unanswered showings in a row count 0, 1, 2, 3, and the fourth reaches the limit. A
    // different dialog starts again at 0.
    repeats = repeated ? repeats + 1 : 0;
    return repeats >= kUnansweredRepeatLimit ? dialog.buttons.back().id : dialog.defaultButton;
  }
  repeats = 0;
  const int32_t answer = answers.front();
  answers.pop_front();
  return answer;
}

TBindingChoice THeadlessDialogs::ChooseBinding(const TBindingsDialog& dialog) {
  lastBindings = dialog;
  if (bindingChoices.empty()) return {};
  const TBindingChoice choice = bindingChoices.front();
  bindingChoices.pop_front();
  return choice;
}

std::unique_ptr<TAudioDevice> THeadlessPlatform::OpenAudio() { return CreateHeadlessAudioDevice(); }

std::unique_ptr<TGlyphRasteriser> THeadlessPlatform::OpenGlyphRasteriser() {
  if (std::unique_ptr<TGlyphRasteriser> pinned = CreateFileRasteriser(kPinnedFontFile)) return pinned;
  return CreateFreeTypeRasteriser();
}

std::unique_ptr<TTextShaper> THeadlessPlatform::OpenTextShaper() {
  if (std::unique_ptr<TTextShaper> pinned = CreateFileShaper(kPinnedProportionalFontFile)) return pinned;
  return CreateTextShaper();
}

THeadlessPlatform::THeadlessPlatform(std::filesystem::path folderRoot)
    : system(folderRoot.empty() ? std::unique_ptr<TSystem>(std::make_unique<TPosixSystem>())
                                : std::make_unique<THeadlessSystem>(std::move(folderRoot))) {}

}  // namespace platform
