/*
 * Draws a yes/no box and records its answer. Ask takes the text and the "yes" action, Open asks
 * for a fresh start, and each Run draws the lines and runs the two buttons built once in the
 * constructor. Their handlers and a right click meet in one flag, which the caller reads through
 * Answered() after Run.
 */
#include "screens/confirmation.h"

#include "config/inputstate.h"
#include "graphics/slotmap.h"
#include "graphics/voveruv.h"
#include "qelib/codepage.h"
#include "screens/systemsound.h"

namespace screens {

namespace {

constexpr int16_t kBaseSlot = 92;
constexpr int16_t kButtonNormal = 93;
constexpr int16_t kButtonRollover = 94;
constexpr int16_t kButtonDown = 95;
constexpr int16_t kButtonY = 363;
constexpr int16_t kButtonWidth = 199;
constexpr int16_t kButtonHeight = 42;
constexpr int16_t kYesX = 370;
constexpr int16_t kNoX = 712;
constexpr int32_t kTextPitch = 24;
constexpr int32_t kLineSpacing = 28;
constexpr int32_t kCentreX = 641;
constexpr int32_t kCentreY = 319;
// What the buttons say, read aloud when reached.
constexpr const char* kYesLabel = "はい";
constexpr const char* kNoLabel = "いいえ";

// Rounds towards minus infinity, where plain / cuts towards zero: FloorDiv(-7, 2) is -4, not -3. b
// must be positive.
int32_t FloorDiv(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

TConfirmation::TConfirmation() {
  const auto button = [this](uint32_t id, int16_t x, int16_t sound) {
    TScreenButton b;
    b.id = id;
    b.Place(x, kButtonY, kButtonWidth, kButtonHeight);
    b.SheetLooks(kButtonNormal, kButtonRollover, kButtonDown, -1);
    b.pressSound = sound;
    b.fireOnRelease = true;
    b.label = id == kYes ? kYesLabel : kNoLabel;
    // Asked through this at run time, so one pair of buttons serves questions and notices.
    if (id == kNo) b.isVisible = [this](TScreenContext&, uint32_t) { return !notice; };
    b.onClick = [this, id](TScreenContext& context, uint32_t) {
      // An empty action is skipped, since calling an empty std::function throws.
      if (id == kYes && yesAction) yesAction(context);
      answered = true;
    };
    return b;
  };
  buttons.items = {button(kYes, kYesX, kSoundPress), button(kNo, kNoX, kSoundClose)};
}

void TConfirmation::Ask(std::string_view text, TYes yes, bool isNotice) {
  yesAction = std::move(yes);
  notice = isNotice;
  lines.clear();
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) text.remove_prefix(colon + 1);
  while (!text.empty()) {
    const size_t end = text.find('\n');
    lines.push_back(qelib::Utf8ToCp932(text.substr(0, end)));
    // On the last line end is npos, and end + 1 would wrap to 0, remove nothing and loop forever.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  }
}

void TConfirmation::Open() { setUp = false; }

void TConfirmation::Run(TScreenContext& context) {
  // The reset waits for the first Run after Open, so Answered() keeps its old value until then.
  if (!setUp) {
    buttons.Reset();
    answered = false;
    setUp = true;
  }
  if (context.renderer) {
    context.renderer->AddImage(0, 0, slot::kConfirmBackground, 1.0f, 0, 0);
    context.renderer->AddImage(0, 0, kBaseSlot, 1.0f, 0, 0);
    DrawLines(context);
  }
  buttons.Prepare();
  buttons.Run(context);
  // Without the check on answered, a right click in the step of a button's answer would add a
  // second sound.
  if (context.input.rightPressed && !answered) {
    PlaySystemSound(context.sound, kSoundClose);
    answered = true;
  }
}

// Each line centred on x 640 by its byte length, the block centred on y 319.
void TConfirmation::DrawLines(TScreenContext& context) const {
  const auto count = static_cast<int32_t>(lines.size());
  for (int32_t pass = 0; pass < 2; ++pass) {
    const uint32_t colour = pass == 0 ? 0x000000 : 0xFFFFFF;
    for (int32_t j = 0; j < count; ++j) {
      const std::string& line = lines[static_cast<size_t>(j)];
      const auto length = static_cast<int32_t>(line.size());
      // A byte takes half a pitch, 12 pixels, so half a line is 6 per byte: 10 bytes start at 641
      // - 60 = 581 for the black copy, 580 for the white.
      const int32_t x = kCentreX - length * kTextPitch / 4 - pass;
      // Three lines give 291, 319 and 347 in the black pass.
      const int32_t y = kLineSpacing * j - FloorDiv(kLineSpacing * (count - 1), 2) + kCentreY - pass;
      context.renderer->AddText(x, y, kFontSlot, line, kTextPitch, kTextPitch, colour, 1.0f);
    }
  }
}

}  // namespace screens
