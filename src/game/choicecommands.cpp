#include "game/choicecommands.h"

#include <algorithm>
#include <array>

#include "config/inputstate.h"
#include "config/settings.h"
#include "files/files.h"
#include "game/readmarking.h"
#include "graphics/slotmap.h"
#include "graphics/voveruv.h"
#include "qelib/codepage.h"
#include "script/interpreter.h"
#include "script/textunits.h"
#include "translate/sourcetext.h"
#include "translate/translator.h"

namespace {

using script::TInstruction;
using script::TStepContext;

constexpr uint32_t kDisabledMask = script::VariableRef("GLO", 241);
constexpr uint32_t kResult = script::VariableRef("TMP", 255);
constexpr const char* kFramePack = "misc/grp.pk";
constexpr std::array<const char*, 3> kFrameNames = {"select_base.sg", "select_highlight.sg",
                                                    "select_preselect.sg"};
constexpr int32_t kBaseFrame = slot::kChoiceFrameFirst;
constexpr int32_t kHighlightFrame = slot::kChoiceFrameFirst + 1;

// Rows are 64 pixels high, centred as a block on y = 300.
constexpr int32_t kRowHeight = 64;
constexpr int32_t RowTop(int32_t count, int32_t row) { return 300 - 32 * count + kRowHeight * row; }

// Labels: font slot 1 (32 units), centred on x = 640, with a black copy one
// pixel right and two down behind the white (or grey) text.
constexpr int32_t kLabelFont = 1;
constexpr int32_t kLabelPitch = 32;
constexpr uint32_t kLabelColour = 0xFFFFFF;
constexpr uint32_t kDisabledColour = 0x808080;
constexpr uint32_t kShadowColour = 0x000000;
constexpr float kDarkening = 0.25f;

// Words per row: label and target; a rich row adds a picture, the preview's
// speaker and message, and a voice.
constexpr int32_t kPlainRecordWords = 2;
constexpr int32_t kRichRecordWords = 6;

// System sounds: the rows appear, the selection moves, a row is pressed.
constexpr int32_t kSoundShown = 4;
constexpr int32_t kSoundSelectionMoved = 3;
constexpr int32_t kSoundPressed = 1;

}  // namespace

TChoiceCommands::TChoiceCommands(TContext context)
    : c(std::move(context)),
      media({c.system, c.variables, c.graphics, c.gallery, c.textVariables, c.voices, c.renderer,
             c.translator}) {}

void TChoiceCommands::Register(script::TCommandTable& table) {
  table.Register(script::op::kChoice, [this](const TInstruction& in, TStepContext& step) {
    Present(in, kPlainRecordWords, step);
  });
  table.Register(script::op::kChoiceEx,
                 [this](const TInstruction& in, TStepContext& step) { Present(in, kRichRecordWords, step); });
  table.RegisterWait(script::kWaitChoice, [this](TStepContext& step) { Serve(step); });
  table.RegisterWait(script::kWaitChoiceDone, [this](TStepContext& step) { Finish(step); });
}

// Operands: the choice-set number, the count (negative or above 8 means 8),
// then a record per choice, as many as the instruction holds. A choice with
// no rows could never be answered, so the story goes on at once with the
// next instruction, leaving TMP 255 as it was.
void TChoiceCommands::Present(const TInstruction& in, int32_t recordWords, TStepContext& step) {
  script::TInterpreterState& state = c.interpreter.State();
  if (c.autoSave) c.autoSave(step);
  float* mask = c.variables.Resolve(kDisabledMask);
  const auto disabled = mask ? static_cast<uint32_t>(static_cast<int32_t>(*mask)) : 0u;
  if (mask) *mask = 0.0f;
  setNumber = in.Int(0);
  unique = static_cast<int32_t>(c.system.Unique());
  ReadRows(in, recordWords, disabled);
  if (choices.empty()) return;
  selection = preselected = pointerRow = -1;
  LoadFrameImages();
  state.waitState = script::kWaitChoice;
  if (!step.settings.NoVoiceStop) c.voices.StopVoice();
  c.interpreter.PlaySystemSound(step, kSoundShown);
}

void TChoiceCommands::ReadRows(const TInstruction& in, int32_t recordWords, uint32_t disabledMask) {
  const uint32_t marking = c.interpreter.State().markingBits;
  const script::TScriptFile* module = c.system.Running();
  const std::string moduleName = module ? qelib::Cp932ToUtf8(module->Name()) : std::string();
  const auto key = [&](int32_t row, translate::TTextField field) {
    return translate::ChoiceKey(moduleName, static_cast<uint32_t>(unique), setNumber, row, field);
  };
  int32_t count = in.Int(1);
  if (count < 0 || count > kMaxChoices) count = kMaxChoices;
  choices.clear();
  media.Clear();
  for (int32_t i = 0; i < count; ++i) {
    const int32_t first = 2 + recordWords * i;
    if (first + recordWords > in.operandCount) break;
    TChoice choice;
    const script::TTextUnits label = c.system.Text(in.Word(first));
    choice.label = script::PlainText(label);
    if (c.translator) {
      const std::string* translation =
          c.translator->Find(key(i, translate::TTextField::Label), translate::SourceText(label));
      if (translation) choice.translation = translate::Expand(*translation, &c.textVariables);
    }
    choice.target = in.Int(first + 1);
    choice.disabled = (disabledMask >> i) & 1u;
    choice.chosenBefore = (marking & script::kMarkAllRead) || c.readState.Contains(unique, setNumber, i);
    if (recordWords == kRichRecordWords) {
      media.AddRow({in.Word(first + 2), in.Word(first + 3), in.Word(first + 4), in.Word(first + 5)},
                   choice.chosenBefore, !(marking & script::kMarkNoBackgrounds),
                   key(i, translate::TTextField::PreviewBody));
    } else {
      media.AddPlainRow();
    }
    choices.push_back(choice);
  }
}

void TChoiceCommands::LoadFrameImages() {
  if (!c.renderer) return;
  for (size_t i = 0; i < kFrameNames.size(); ++i) {
    if (const auto bytes = files::ReadMember(kFramePack, kFrameNames[i], false))
      c.renderer->ImageSlots().LoadImageFile(slot::kChoiceFrameFirst + static_cast<int32_t>(i), bytes->data(),
                                             bytes->size());
  }
}

int32_t TChoiceCommands::RowUnderPointer(const TInputState& input) const {
  const auto count = static_cast<int32_t>(choices.size());
  if (input.mouseX < 0 || input.mouseX >= 1280) return -1;
  const int32_t offset = input.mouseY + 32 * count - 300;
  if (offset < 0) return -1;
  const int32_t row = offset / kRowHeight;
  if (row >= count || choices[static_cast<size_t>(row)].disabled) return -1;
  return row;
}

// The next choice that is not disabled, stepping by direction and wrapping;
// -1 when every choice is disabled.
int32_t TChoiceCommands::NextEnabled(int32_t from, int32_t direction) const {
  const auto count = static_cast<int32_t>(choices.size());
  for (int32_t step = 1; step <= count; ++step) {
    const int32_t i = ((from + direction * step) % count + count) % count;
    if (!choices[static_cast<size_t>(i)].disabled) return i;
  }
  return -1;
}

// Keys step through the rows that can be chosen; moving the pointer onto
// a row selects it.
void TChoiceCommands::MoveSelection(const TInputState& input, int32_t under, TStepContext& step) {
  const int32_t before = selection;
  const auto count = static_cast<int32_t>(choices.size());
  if (input.upPressed) selection = NextEnabled(selection < 0 ? 0 : selection, -1);
  if (input.downPressed) selection = NextEnabled(selection < 0 ? count - 1 : selection, 1);
  if (under >= 0 && under != pointerRow) selection = under;
  pointerRow = under;
  if (selection == before || selection < 0) return;
  c.interpreter.PlaySystemSound(step, kSoundSelectionMoved);
  media.Select(selection, step.settings, !c.interpreter.State().noInterrupt && c.interpreter.Skipping(step));
}

// The selected row's counter rises to full; the others fall, or drop to 0
// at once when the selected one is full.
void TChoiceCommands::CountHover() {
  const bool settled = selection >= 0 && choices[static_cast<size_t>(selection)].hover == kHoverFrames;
  for (size_t i = 0; i < choices.size(); ++i) {
    TChoice& choice = choices[i];
    if (static_cast<int32_t>(i) == selection) {
      choice.hover = std::min(choice.hover + 1, kHoverFrames);
    } else {
      choice.hover = settled ? 0 : std::max(choice.hover - 1, 0);
    }
    media.Fade(static_cast<int32_t>(i), choice.hover, kHoverFrames);
  }
}

void TChoiceCommands::Serve(TStepContext& step) {
  const TInputState& input = step.input;
  const int32_t under = RowUnderPointer(input);
  MoveSelection(input, under, step);
  CountHover();
  if (step.settings.TextWindow || c.interpreter.State().noInterrupt) media.TypePreview();

  if (input.leftPressed && input.leftByKey) {
    if (selection >= 0) Confirm(selection, false);
    return;
  }
  if (input.leftPressed && under >= 0) {
    c.interpreter.PlaySystemSound(step, kSoundPressed);
    preselected = under;
  }
  if (preselected >= 0 && !input.leftDown) {
    if (under == preselected) Confirm(under, true);
    preselected = -1;
  }
}

// The chosen number goes to TMP 255 of the module that shows the choice,
// before the jump leaves it.
void TChoiceCommands::Confirm(int32_t choice, bool markRead) {
  if (float* result = c.variables.Resolve(kResult)) *result = static_cast<float>(choice);
  c.system.Jump(choices[static_cast<size_t>(choice)].target);
  c.history.AddLines(unique, setNumber, choice, 1);
  const bool recordRead = !(c.interpreter.State().markingBits & script::kMarkNoReadState);
  if (markRead && recordRead) MarkRead(c.readState, unique, setNumber, choice);
  c.interpreter.State().waitState = script::kWaitChoiceDone;
}

void TChoiceCommands::Finish(TStepContext& step) {
  if (!step.settings.NoVoiceStop) c.voices.StopVoice();
  const bool lit =
      std::any_of(choices.begin(), choices.end(), [](const TChoice& ch) { return ch.hover > 0; });
  choices.clear();
  media.Clear();
  script::TInterpreterState& state = c.interpreter.State();
  state.waitState = script::kWaitRun;
  state.continueFlag = true;
  if (lit && crossFade) crossFade(step);
}

void TChoiceCommands::DropIfLeft() {
  const int32_t wait = c.interpreter.State().waitState;
  if (choices.empty() || wait == script::kWaitChoice || wait == script::kWaitChoiceDone) return;
  choices.clear();
  media.Clear();
}

const TFramedText* TChoiceCommands::Preview() const {
  return c.interpreter.State().waitState == script::kWaitChoice ? media.Preview() : nullptr;
}

void TChoiceCommands::Draw(const TSettings& settings) {
  if (!c.renderer || choices.empty() || c.interpreter.State().waitState != script::kWaitChoice) return;
  VOveruv& renderer = *c.renderer;
  const auto count = static_cast<int32_t>(choices.size());
  renderer.AddFill(0, 0, 1280, 720, 0x000000, kDarkening, 0);
  if (settings.TextWindow || c.interpreter.State().noInterrupt) media.DrawPreview(settings);
  for (int32_t i = 0; i < count; ++i) {
    const TChoice& choice = choices[static_cast<size_t>(i)];
    const int32_t top = RowTop(count, i);
    renderer.AddImage(0, top, i == selection ? kHighlightFrame : kBaseFrame, choice.disabled ? 0.5f : 1.0f, 0,
                      0);
    // Half the label's drawn width left of the centre: a half-width character
    // advances half the pitch.
    const int32_t x = 640 - kLabelPitch / 4 * static_cast<int32_t>(choice.label.size());
    const int32_t y = top + 14;
    renderer.AddDecoratedText(x + 1, y + 2, kLabelFont, choice.label, kLabelPitch, kLabelPitch, kShadowColour,
                              0);
    renderer.AddDecoratedText(x, y, kLabelFont, choice.label, kLabelPitch, kLabelPitch,
                              choice.disabled ? kDisabledColour : kLabelColour, 0);
  }
}
