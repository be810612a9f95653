/*
 * Turns the script's sound instructions into calls on the music component, the voice player and
 * the sound system. Register binds the opcodes to their handlers, and most operands left at the
 * default word take a fallback. The two waiting opcodes only note what they wait for and set the
 * wait state; the service registered for that state then decides, step by step, whether the script
 * may go on. The effect wait keeps its limit in the interpreter's frame counter, the music wait
 * its channel and position in this object.
 */
#include "game/soundcommands.h"

#include <cmath>

#include "config/settings.h"
#include "sound/gamechannels.h"
#include "sound/soundsystem.h"

namespace {

using script::TInstruction;
using script::TStepContext;

constexpr float kDefaultEffectVolume = 1.0f;
constexpr float kDefaultEffectWaitSeconds = 3.0f;

bool Given(const TInstruction& in, int32_t operand) { return in.Word(operand) != script::kDefaultWord; }

int32_t IntOr(const TInstruction& in, int32_t operand, int32_t fallback) {
  return Given(in, operand) ? in.Int(operand) : fallback;
}

float FloatOr(const TInstruction& in, int32_t operand, float fallback) {
  return Given(in, operand) ? in.Float(operand) : fallback;
}

}  // namespace

// The name stays empty when the operand is left out, as the system is asked only about a given
// word.
qelib::TString TSoundCommands::NameAt(const TInstruction& in, int32_t operand) const {
  qelib::TString name;
  if (Given(in, operand)) c.system.Name(in.Word(operand), name);
  return name;
}

// Bank operand -1 is the ordinary effect bank; bank k of the script is the
// sound system's bank k + 1, and banks past the system's are ignored.
void TSoundCommands::PlayEffect(const TInstruction& in, int32_t bankOperand, int32_t nameOperand,
                                TStepContext& context) {
  const int32_t bank = bankOperand < 0 ? -1 : in.Int(bankOperand);
  // Because of the shift by one, the last usable script bank is kBankCount - 2: with 8 banks, 0 to
  // 6 would pass and 7 would be ignored.
  if (bank >= kBankCount - 1 || bank < -1) return;
  // Leaves before the lookup, so an effect that is switched off or skipped is not reported as
  // missing.
  if (!context.settings.SoundEffectEnable || c.interpreter.Skipping(context)) return;
  const qelib::TString name = NameAt(in, nameOperand);
  // With no locator set, every name counts as missing.
  if (!c.locate || !c.locate(kEffectPack, name)) {
    c.diagnostics.Error("sound effect \"%s\" is not in %s; nothing plays", script::Printable(name).c_str(),
                        kEffectPack);
    return;
  }
  // The volume follows the name: operand 1 for kSe, operand 2 for kSeBank.
  c.voices.PlayEffect(name, bank, FloatOr(in, nameOperand + 1, kDefaultEffectVolume),
                      SoundSettingsOf(context.settings), false);
}

// The flag lets the script go on within the step that ends the wait.
void TSoundCommands::EndWait() {
  c.interpreter.State().waitState = script::kWaitRun;
  c.interpreter.State().continueFlag = true;
}

void TSoundCommands::Register(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  TMusicComponent& music = c.music;
  table.Register(op::kMusic, [this](TIn in, TCtx) {
    const qelib::TString name = NameAt(in, 1);
    c.music.PlayMusic(IntOr(in, 0, 0), name, FloatOr(in, 2, TMusicComponent::kMusicVolume),
                      FloatOr(in, 3, TMusicComponent::kMusicFadeIn));
    // The marking depends only on the kMarkNoMusic bit, not on how PlayMusic fared.
    if (!(c.interpreter.State().markingBits & kMarkNoMusic)) MarkMusicHeard(c.gallery, c.variables, name);
  });
  table.Register(op::kMusicFade, [&music](TIn in, TCtx) {
    music.StopMusic(IntOr(in, 0, 0), FloatOr(in, 1, TMusicComponent::kMusicStopFade));
  });
  table.Register(op::kMusicStop, [&music](TIn in, TCtx) { music.StopMusicNow(IntOr(in, 0, 0)); });
  // Environment sounds start centred, with the fade-in the script asks for.
  table.Register(op::kEnv, [this](TIn in, TCtx) {
    if (TMusicObject* channel = c.music.Environment(IntOr(in, 0, 0))) {
      channel->Play(NameAt(in, 1), FloatOr(in, 2, TMusicComponent::kEnvironmentVolume),
                    TMusicComponent::kEnvironmentPan, FloatOr(in, 3, 0.0f));
    }
  });
  table.Register(op::kEnvFade, [&music](TIn in, TCtx) {
    music.StopEnv(IntOr(in, 0, 0), FloatOr(in, 1, TMusicComponent::kEnvironmentStopFade));
  });
  table.Register(op::kEnvStop, [&music](TIn in, TCtx) { music.StopEnvNow(IntOr(in, 0, 0)); });
  table.Register(op::kMusicWait, [this](TIn in, TCtx) {
    // Kept in members because the wait's service gets the step context but not this instruction.
    waitedChannel = IntOr(in, 0, 0);
    // A position that is no number is reached at once rather than never.
    waitedPosition = std::isfinite(in.Float(1)) ? in.Float(1) : 0.0;
    c.interpreter.State().waitState = kWaitMusicPosition;
  });
  table.Register(op::kSe, [this](TIn in, TCtx context) { PlayEffect(in, -1, 0, context); });
  table.Register(op::kSeBank, [this](TIn in, TCtx context) { PlayEffect(in, 0, 1, context); });
  table.Register(op::kSeStop, [this](TIn, TCtx) {
    if (c.sound) c.sound->StopBank(TVoicePlayer::kEffectBank);
  });
  table.Register(op::kSeBankStop, [this](TIn in, TCtx) {
    // Without an operand the ordinary effect bank stops; script bank 2 stops bank 3.
    const int32_t bank = Given(in, 0) ? in.Int(0) + 1 : TVoicePlayer::kEffectBank;
    if (c.sound && bank >= TVoicePlayer::kEffectBank && bank < kBankCount) c.sound->StopBank(bank);
  });
  table.Register(op::kSeWait, [this](TIn in, TCtx) {
    c.interpreter.State().frameCounter = SecondsToFrames(FloatOr(in, 0, kDefaultEffectWaitSeconds));
    c.interpreter.State().waitState = kWaitSoundEffect;
  });
  table.RegisterWait(kWaitSoundEffect, [this](TCtx context) { ServiceEffectWait(context); });
  table.RegisterWait(kWaitMusicPosition, [this](TCtx context) { ServiceMusicPosition(context); });
}

// The frame counter counts down the limit.
void TSoundCommands::ServiceEffectWait(TStepContext& context) {
  script::TInterpreterState& state = c.interpreter.State();
  const bool playing = c.sound && c.sound->BankVoicesPlaying(TVoicePlayer::kEffectBank) > 0;
  // The counter goes down only while something plays: a limit of 3 ends the wait in the third such
  // step. Running out of time leaves the voices sounding.
  if (!playing || --state.frameCounter <= 0) {
    EndWait();
    return;
  }
  if (c.interpreter.AdvanceInput(context) || c.interpreter.Skipping(context)) {
    // An early end cuts the effects off. The sound system cannot be null here, since without it
    // nothing counts as playing and the wait has already ended.
    c.sound->StopBank(TVoicePlayer::kEffectBank);
    c.interpreter.ConsumeInput(context);
    EndWait();
    return;
  }
  c.interpreter.ConsumeInput(context);
}

// A channel the component does not have has no position to wait for.
void TSoundCommands::ServiceMusicPosition(TStepContext& context) {
  // Unlike the effect wait, this one does not look at the advance input or skipping; input is
  // still consumed while it lasts.
  const TMusicObject* channel = c.music.Music(waitedChannel);
  if (!channel || channel->Position() >= waitedPosition) {
    EndWait();
    return;
  }
  c.interpreter.ConsumeInput(context);
}
