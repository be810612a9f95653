#include "game/messagecommands.h"

#include <algorithm>
#include <vector>

#include "config/inputstate.h"
#include "config/settings.h"
#include "game/pagepublisher.h"
#include "game/readmarking.h"
#include "graphics/voveruv.h"
#include "qelib/codepage.h"
#include "save/pushobject.h"
#include "screens/messageframe.h"
#include "sound/soundsettings.h"
#include "sound/voiceplayer.h"
#include "text/alltext.h"
#include "text/framedtext.h"
#include "text/messagemaker.h"
#include "text/readlist.h"
#include "text/sortlist.h"
#include "text/windowstyle.h"
#include "translate/scripttexts.h"
#include "translate/translator.h"

namespace {

using script::TInstruction;
using script::TStepContext;

constexpr int32_t kSkipModeStopAtUnread = 2;

}  // namespace

TMessageCommands::TMessageCommands(TContext context) : c(std::move(context)), state(c.interpreter.State()) {}

void TMessageCommands::Register(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  table.Register(op::kMessage, [this](TIn in, TStepContext& context) {
    ShowMessage(in, {.number = in.Int(0), .body = in.Word(1)}, context);
  });
  table.Register(op::kMessageLinks, [this](TIn in, TStepContext& context) {
    ShowMessage(in, {.number = in.Int(0), .body = in.Word(1), .linkCountOperand = 2}, context);
  });
  table.Register(op::kSay, [this](TIn in, TStepContext& context) {
    ShowMessage(
        in, {.number = in.Int(0), .body = in.Word(2), .named = true, .name = in.Word(1), .voice = in.Word(3)},
        context);
  });
  table.Register(op::kSayLinks, [this](TIn in, TStepContext& context) {
    ShowMessage(in,
                {.number = in.Int(0),
                 .body = in.Word(2),
                 .named = true,
                 .name = in.Word(1),
                 .voice = in.Word(3),
                 .linkCountOperand = 4},
                context);
  });
  table.Register(op::kLinkReturn, [this](TIn, TStepContext&) { LinkReturn(); });
  table.Register(op::kCurrentMessage,
                 [this](TIn in, TStepContext&) { c.system.SetCurrentMessage(in.Int(0)); });
  table.Register(op::kRecordOff, [this](TIn in, TStepContext&) { state.recordOff = in.Int(0) != 0; });
  table.Register(op::kMarking, [this](TIn in, TStepContext&) { state.markingBits = in.Word(0); });
  table.RegisterWait(kWaitTyping, [this](TStepContext& context) { ServiceTyping(context); });
  table.RegisterWait(kWaitTypingPause, [this](TStepContext& context) { ServiceTypingPause(context); });
  table.RegisterWait(kWaitPageEnd, [this](TStepContext& context) { ServicePageEnd(context); });
}

void TMessageCommands::ShowMessage(const TInstruction& in, const TMessageOperands& operands,
                                   TStepContext& context) {
  TSettings& settings = context.settings;
  const script::TTextUnits body = c.system.Text(operands.body);
  const script::TTextUnits name = operands.named ? c.system.Text(operands.name) : script::TTextUnits{};
  currentMessage = operands.number;
  currentUnique = c.system.Unique();
  const bool read =
      (state.markingBits & script::kMarkAllRead) || c.readState.Contains(currentUnique, currentMessage, 0);
  const std::vector<TTextSpan> links = translate::LinksOf(in, operands.linkCountOperand);
  const TMadeMessage made =
      MakeMessage(c.text, {body, operands.named, name, read, links}, &c.variables, c.renderer);
  while (c.text.Count() > kMaxMessageWindows) c.text.RemoveAt(c.text.Count() - 1, true);
  if (made.text) Translate(*made.text, operands, links);
  if (!read && settings.Skip && settings.SkipMode == kSkipModeStopAtUnread) settings.Skip = false;
  StartVoice(operands, context);
  if (c.pages && made.text) {
    TPage page = PublishedPageOf(*made.text, currentUnique, currentMessage, settings.TextOutOriginal);
    page.voiced = voiceStarted;
    c.pages->Publish(page);
  }
  MarkReadAndRecord(currentMessage, made.backlogLines);
  state.charactersShown = 0;
  state.waitState = script::kWaitTyping;
}

// The translation file is looked at once per page, so an edited line shows
// at the next one.
void TMessageCommands::Translate(TFramedText& page, const TMessageOperands& operands,
                                 std::span<const TTextSpan> links) {
  if (!c.translator || !c.translator->Active()) return;
  c.translator->Refresh();
  const script::TScriptFile* module = c.system.Running();
  if (!module) return;
  const script::TTextUnits name = operands.named ? c.system.Text(operands.name) : script::TTextUnits{};
  const script::TTextUnits body = c.system.Text(operands.body);
  const translate::TTextKey key = translate::MessageKey(qelib::Cp932ToUtf8(module->Name()), currentUnique,
                                                        currentMessage, translate::TTextField::Body);
  if (auto overlay = c.translator->PageOverlay(key, {name, body, links}, &c.variables))
    page.SetOverlay(std::move(*overlay));
}

void TMessageCommands::RestoreOverlays() {
  if (!c.translator) return;
  for (int32_t i = 0; i < c.text.Count(); ++i) {
    TFramedText& page = *c.text.At(i);
    page.ClearOverlay();
    if (auto overlay = c.translator->RestoredOverlay(translate::PageTextsOf(page), &c.variables))
      page.SetOverlay(std::move(*overlay));
  }
}

void TMessageCommands::StartVoice(const TMessageOperands& operands, TStepContext& context) {
  voiceStarted = false;
  speakerTag.clear();
  newestVoice.clear();
  qelib::TString name;
  if (operands.voice == script::kDefaultWord || !c.system.Name(operands.voice, name)) return;
  newestVoice = name;
  if (!context.settings.VoiceEnable) return;
  voiceStarted = c.voices.PlayVoice(name, SoundSettingsOf(context.settings), Skipping(context));
  if (!voiceStarted) return;
  speakerTag = name;
  voiceSilentFrames = 0;
}

void TMessageCommands::MarkReadAndRecord(int32_t number, int32_t backlogLines) {
  if (state.markingBits & script::kMarkNoReadState) return;
  if (!MarkRead(c.readState, currentUnique, number, 0))
    c.system.Diagnostics().Error("メッセージ既読状態バッファがあふれました");
  // One more line separates the entries in the backlog.
  c.history.AddLines(currentUnique, number, 0, backlogLines + 1);
}

void TMessageCommands::RecordLink() {
  if (state.markingBits & script::kMarkNoReadState) return;
  const int32_t subWidth = c.history.FieldWidth(2);
  const int32_t subMask = subWidth >= 31 ? INT32_MAX : (1 << subWidth) - 1;
  c.history.AddLines(currentUnique, currentMessage, state.pendingLinkChoice & subMask, 1);
}

void TMessageCommands::PushPages() { c.push.Push(c.text); }

void TMessageCommands::LinkReturn() {
  if (!c.system.Return()) state.waitState = state.savedWaitState;
  if (c.push.Count() == 0) return;
  c.push.RestoreTop(c.loadContext(), c.text);
  c.push.Pop();
  RestoreOverlays();
}

bool TMessageCommands::NewestRead() const { return c.text.Count() > 0 && c.text.At(0)->AlreadyRead(); }

bool TMessageCommands::WindowExists() const { return c.text.Count() > 0; }

bool TMessageCommands::Skipping(const TStepContext& context) const {
  return !state.noInterrupt && c.interpreter.Skipping(context);
}

void TMessageCommands::CompletePage() {
  if (c.text.Count() > 0) {
    c.text.At(0)->Reveal(TFormattedText::kRevealAll);
    state.charactersShown = c.text.At(0)->RevealedCount();
  }
  state.typingCounter = 0;
  state.waitState = script::kWaitPageEnd;
}

void TMessageCommands::Advance(TStepContext& context) {
  if (!context.settings.NoVoiceStop) c.voices.StopVoice();
  state.waitState = script::kWaitRun;
  state.continueFlag = true;
}

bool TMessageCommands::TakeLinkClick(TStepContext& context) {
  const TInputState& input = context.input;
  if (!input.leftPressed || input.leftByKey || !c.renderer ||
      !(context.settings.TextWindow || state.noInterrupt))
    return false;
  TMessagePainter painter(*c.renderer, context.settings);
  painter.SetPointer(input.mouseX, input.mouseY);
  const TSpanHit hit = painter.Find(c.text);
  if (!hit.Found()) return false;
  state.pendingLinkTarget = hit.value;
  state.pendingLinkChoice = hit.index;
  c.interpreter.ConsumeInput(context);
  return true;
}

// One more character while the window is shown; a click, FontSpeed 0 or
// skipping shows the whole page.
void TMessageCommands::ServiceTyping(TStepContext& context) {
  if (TakeLinkClick(context)) return;
  if (!state.noInterrupt && (context.settings.FontSpeed == 0 || Skipping(context))) {
    CompletePage();
    return;
  }
  if (c.interpreter.AdvanceInput(context)) {
    c.interpreter.ConsumeInput(context);
    CompletePage();
    return;
  }
  if ((context.settings.TextWindow || state.noInterrupt) && c.text.Count() > 0) {
    ++state.charactersShown;
    const bool complete = c.text.At(0)->Reveal(state.charactersShown);
    state.frameCounter = 0;
    state.typingCounter = 0;
    state.waitState = complete ? script::kWaitPageEnd : script::kWaitTypingPause;
  } else if (c.text.Count() == 0) {
    CompletePage();
  }
  c.interpreter.ConsumeInput(context);
}

void TMessageCommands::ServiceTypingPause(TStepContext& context) {
  if (TakeLinkClick(context)) return;
  if (c.interpreter.AdvanceInput(context)) {
    c.interpreter.ConsumeInput(context);
    CompletePage();
    return;
  }
  if (Skipping(context)) {
    CompletePage();
    return;
  }
  const int32_t pause = state.noInterrupt ? kNoInterruptSpeed : context.settings.FontSpeed;
  if (++state.frameCounter >= pause) state.waitState = script::kWaitTyping;
  c.interpreter.ConsumeInput(context);
}

void TMessageCommands::ServicePageEnd(TStepContext& context) {
  if (TakeLinkClick(context)) return;
  if (c.interpreter.AdvanceInput(context)) {
    c.interpreter.ConsumeInput(context);
    Advance(context);
    return;
  }
  const bool skipping = Skipping(context);
  const bool fastSkip = context.settings.SkipSpeed == 0 || context.settings.SkipSpeed == 1;
  if ((skipping && (fastSkip || state.typingCounter >= kSlowSkipFrames)) || AutoAdvanceDue(context)) {
    Advance(context);
    return;
  }
  state.typingCounter = state.typingCounter >= kTypingCounterWrap ? 0 : state.typingCounter + 1;
  c.interpreter.ConsumeInput(context);
}

// Auto mode: after a voice, once it fell silent and TextPageSpeed x 15
// frames more passed; without one, once the typing counter is above
// TextPageSpeed x 25.
bool TMessageCommands::AutoAdvanceDue(const TStepContext& context) {
  if (voiceStarted) voiceSilentFrames = c.voices.Playing() ? 0 : voiceSilentFrames + 1;
  if (!context.settings.AutoMode && !state.noInterrupt) return false;
  const int32_t speed = state.noInterrupt ? kNoInterruptSpeed : context.settings.TextPageSpeed;
  if (voiceStarted) return voiceSilentFrames > speed * kAutoVoiceFramesPerStep;
  return state.typingCounter > speed * kAutoTextFramesPerStep;
}

void TMessageCommands::Draw(TStepContext& context, bool pagesShown) {
  ++steps;
  if (!c.renderer || !pagesShown || !(context.settings.TextWindow || state.noInterrupt)) return;
  VOveruv& renderer = *c.renderer;
  const TSettings& settings = context.settings;
  // No-interrupt mode shows the bare text: no frame, no marks.
  const bool framed = !state.noInterrupt;
  TMessagePainter painter(renderer, settings);
  painter.SetPointer(context.input.mouseX, context.input.mouseY);
  const bool highContrast = settings.HighContrast;
  painter.SetNamePlate([&](const TWindowStyle& style, const TPageGeometry& page) {
    if (!highContrast) screens::DrawNamePlate(renderer, style, page);
  });
  painter.SetWindowPieces(
      [&](const TFramedText& text, const TWindowStyle& style, const TPageGeometry& page) {
        if (!framed) return;
        if (highContrast) {
          screens::DrawContrastWindow(renderer, page);
        } else {
          screens::DrawFrameBase(renderer, style, style.Position(text.Position()), settings, page);
        }
      },
      [&](const TFramedText& text, const TWindowStyle&, const TPageGeometry& page) {
        if (framed && !text.AlreadyRead()) screens::DrawNewTextMark(renderer, page);
      });
  painter.DrawAll(c.text);
  screens::DrawClickMark(renderer, ClickMarkSlot());
}

int32_t TMessageCommands::ClickMarkSlot() const {
  if (state.waitState != script::kWaitPageEnd || state.noInterrupt) return -1;
  return screens::ClickMarkSlotAt(steps);
}

bool TMessageCommands::ReplayVoice(const TSettings& settings) {
  if (newestVoice.empty() || !settings.VoiceEnable) return false;
  if (!c.voices.PlayVoice(newestVoice, SoundSettingsOf(settings), false)) return false;
  speakerTag = newestVoice;
  return true;
}

void TMessageCommands::Reset() {
  c.text.Clear();
  currentMessage = -1;
  currentUnique = 0;
  voiceStarted = false;
  voiceSilentFrames = 0;
  speakerTag.clear();
  newestVoice.clear();
}
