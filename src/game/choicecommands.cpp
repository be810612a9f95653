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
#include "screens/messageframe.h"
#include "script/interpreter.h"
#include "script/textunits.h"
#include "text/fontparameter.h"
#include "text/readingstyle.h"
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
constexpr int32_t kBlockCentreY = 300;
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;

// Labels: font slot 1 (32 units), centred on x = 640, with a black copy one
// pixel right and two down behind the white (or grey) text.
constexpr int32_t kLabelFont = 1;
constexpr int32_t kLabelPitch = 32;
constexpr int32_t kLabelCentreX = 640;
constexpr int32_t kLabelRaise = 2;  // the label sits this far above the row's middle
// A grown row repeats this many rows of its picture's middle.
constexpr int32_t kRowStrip = 16;

// The rows at the reader's text size: a larger label makes its row taller
// by as much. A block of rows that would not fit on the screen keeps the
// game's own size; one that fits stays on it, as near y = 300 as it can.
struct TRowLayout {
  int32_t height = kRowHeight;
  int32_t pitch = kLabelPitch;
  int32_t top = 0;
  bool scaled = false;
  int32_t RowTop(int32_t row) const { return top + height * row; }
};

TRowLayout RowLayout(int32_t count, const TTextScale& scale) {
  TRowLayout rows;
  const int32_t pitch = scale.Scale(kLabelPitch);
  const int32_t height = kRowHeight + pitch - kLabelPitch;
  if (!scale.IsDefault() && height * count <= kScreenHeight) {
    rows = {height, pitch, 0, true};
  }
  rows.top = std::clamp(kBlockCentreY - rows.height * count / 2, 0,
                        std::max(0, kScreenHeight - rows.height * count));
  return rows;
}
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

void DrawRow(VOveruv& renderer, const TReadingStyle& reading, const TRowLayout& rows, int32_t top,
             bool selected, bool disabled) {
  if (reading.HighContrast()) {
    renderer.AddFill(0, top, kScreenWidth, rows.height, selected ? kContrastSelection : kContrastFill, 1.0f,
                     0);
    return;
  }
  const int32_t frame = selected ? kHighlightFrame : kBaseFrame;
  const float opacity = disabled ? 0.5f : 1.0f;
  const int32_t extra = rows.height - kRowHeight;
  if (extra == 0) {
    renderer.AddImage(0, top, frame, opacity, 0, 0);
  } else {
    screens::DrawRaisedPicture(renderer, frame, 0, top + extra, kRowHeight / 2, extra, kRowStrip, opacity);
  }
}

// Half the label's drawn width left of the centre: a half-width character
// advances half the pitch. A label too wide for the screen at the reader's
// size keeps the game's size.
void DrawLabel(VOveruv& renderer, const TReadingStyle& reading, const TRowLayout& rows, int32_t top,
               const qelib::TString& label, bool disabled) {
  const auto bytes = static_cast<int32_t>(label.size());
  const bool large = rows.scaled && rows.pitch * bytes / 2 <= kScreenWidth;
  const int32_t pitch = large ? rows.pitch : kLabelPitch;
  // The twin slot's glyphs have the reader's size: they go with its pitch.
  const bool twin = large || (reading.Changed() && reading.Scale().IsDefault());
  const int32_t slot = twin ? reading.FontSlot(kLabelFont) : kLabelFont;
  const int32_t x = kLabelCentreX - pitch / 4 * bytes;
  const int32_t y = top + (rows.height - pitch) / 2 - kLabelRaise;
  if (reading.HighContrast()) {
    renderer.AddDecoratedText(x, y, slot, label, pitch, pitch, disabled ? kContrastDisabled : kContrastText,
                              kDecorationFrame);
    return;
  }
  renderer.AddDecoratedText(x + 1, y + 2, slot, label, pitch, pitch, kShadowColour, 0);
  renderer.AddDecoratedText(x, y, slot, label, pitch, pitch, disabled ? kDisabledColour : kLabelColour, 0);
}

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

int32_t TChoiceCommands::RowUnderPointer(const TInputState& input, const TSettings& settings) const {
  const auto count = static_cast<int32_t>(choices.size());
  if (input.mouseX < 0 || input.mouseX >= kScreenWidth) return -1;
  const TRowLayout rows = RowLayout(count, TTextScale(settings.TextSize));
  const int32_t offset = input.mouseY - rows.top;
  if (offset < 0) return -1;
  const int32_t row = offset / rows.height;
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
  OfferRows(input.upPressed || input.downPressed, step.settings);
  if (selection == before || selection < 0) return;
  c.interpreter.PlaySystemSound(step, kSoundSelectionMoved);
  if (c.rollover) c.rollover->RolledOver(qelib::Cp932ToUtf8(choices[static_cast<size_t>(selection)].label));
  media.Select(selection, step.settings, !c.interpreter.State().noInterrupt && c.interpreter.Skipping(step));
}

// The rows the keyboard's focus may stay on; the keys moved the selection
// (byKey): the focus goes with it, away from a button of the bar. The rows
// step by their own keys, so the focus's moves never land on them.
void TChoiceCommands::OfferRows(bool byKey, const TSettings& settings) const {
  screens::TButtonFocus* focus = c.focus;
  if (!focus) return;
  const auto count = static_cast<int32_t>(choices.size());
  const TRowLayout rows = RowLayout(count, TTextScale(settings.TextSize));
  for (int32_t i = 0; i < count; ++i) {
    if (!choices[static_cast<size_t>(i)].disabled)
      focus->Offer(Row(i), {0, rows.RowTop(i), kScreenWidth, rows.height}, screens::kFocusNone, false);
  }
  if (selection < 0) return;
  if (byKey) {
    focus->Take(Row(selection));
  } else if (selection == pointerRow) {
    focus->Follow(Row(selection));
  }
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
  const int32_t under = RowUnderPointer(input, step.settings);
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
  renderer.AddFill(0, 0, kScreenWidth, kScreenHeight, 0x000000, kDarkening, 0);
  if (settings.TextWindow || c.interpreter.State().noInterrupt) media.DrawPreview(settings);
  const TReadingStyle reading(settings);
  const TRowLayout rows = RowLayout(count, reading.Scale());
  for (int32_t i = 0; i < count; ++i) {
    const TChoice& choice = choices[static_cast<size_t>(i)];
    const int32_t top = rows.RowTop(i);
    DrawRow(renderer, reading, rows, top, i == selection, choice.disabled);
    DrawLabel(renderer, reading, rows, top, choice.label, choice.disabled);
    if (c.focus && c.focus->Focused(Row(i)))
      screens::DrawFocusOutline(&renderer, {0, top, kScreenWidth, rows.height});
  }
}
