/*
 * Plays voices and effects through the sound system and passes the volume settings on to it.
 * Voices are streamed on a small group of channels used in turn, so the old line can fade out
 * while the new one starts; effects are loaded into banks. Without a sound system, playing and
 * stopping do nothing, though Exists still answers.
 */
#include "sound/voiceplayer.h"

#include "sound/charactertable.h"
#include "sound/soundsystem.h"

TVoicePlayer::TVoicePlayer(TSoundSystem* soundSystem, TSoundLocator locator, TSoundLoader loader)
    : sound(soundSystem), locate(std::move(locator)), load(std::move(loader)) {}

bool TVoicePlayer::PlayVoice(const qelib::TString& name, const TSoundSettings& settings, bool skipping) {
  if (!sound || skipping || !VoiceAllowed(name, settings.CVList)) return false;
  const std::optional<TSoundLocation> where = Locate(name);
  if (!where) return false;
  // Reached only once the new voice is found, so a missing one leaves the old playing. The fade
  // has to be asked for before current moves on, as it acts on the current channel.
  StopVoice();
  current = (current + 1) % kVoiceChannels;
  return sound->Play(CurrentChannel(), where->path, where->offset, 1.0f, 0.0f, 0.0f);
}

std::optional<TSoundLocation> TVoicePlayer::Locate(const qelib::TString& name) const {
  if (!locate) return std::nullopt;
  // The patch pack is asked first, so its voices replace those of the ordinary pack.
  std::optional<TSoundLocation> where = locate(PatchPackPath(kVoicePack), name);
  if (!where) where = locate(kVoicePack, name);
  return where;
}

bool TVoicePlayer::Exists(const qelib::TString& name) const { return Locate(name).has_value(); }

bool TVoicePlayer::Playing() { return sound && sound->IsPlaying(CurrentChannel()); }

void TVoicePlayer::StopVoice() {
  if (sound) sound->StopFade(CurrentChannel(), kVoiceFadeOut);
}

bool TVoicePlayer::PlayEffect(const qelib::TString& name, int32_t slot, float volume,
                              const TSoundSettings& settings, bool skipping) {
  if (!sound || skipping || !settings.SoundEffectEnable) return false;
  const std::optional<std::vector<uint8_t>> file = load ? load(kEffectPack, name) : std::nullopt;
  if (!file) return false;
  // Slot -1 selects the ordinary effect bank, slot 0 bank 1 and slot 3 bank 4.
  const int32_t bank = slot < 0 ? kEffectBank : slot + 1;
  return sound->LoadBank(bank, *file) && sound->PlayBank(bank, 0, volume);
}

void TVoicePlayer::ApplySettings(const TSoundSettings& now, const TSoundSettings& before) {
  if (!sound) return;
  const float master = StepFactor(now.SoundVolume);
  const float voices =
      (now.VoiceEnable && now.SoundEnable ? 1.0f : 0.0f) * StepFactor(now.VoiceVolume) * master;
  for (int32_t i = 0; i < kVoiceChannels; ++i) sound->SetChannelVolume(kFirstVoiceChannel + i, voices);
  // Stops only when VoiceEnable goes from on to off; turning off SoundEnable alone just takes the
  // voices to zero volume.
  if (before.VoiceEnable && !now.VoiceEnable) {
    for (int32_t i = 0; i < kVoiceChannels; ++i) sound->Stop(kFirstVoiceChannel + i);
  }
  // Every effect bank, the ordinary one and the numbered ones, follows the
  // effect settings.
  const float effects = (now.EnvironmentOn() ? 1.0f : 0.0f) * StepFactor(now.EffectVolume) * master;
  const bool effectsOff = before.SoundEffectEnable && !now.SoundEffectEnable;
  for (int32_t bank = kEffectBank; bank < sound->BankCount(); ++bank) {
    sound->SetBankVolume(bank, effects);
    if (effectsOff) sound->StopBank(bank);
  }
  const float system =
      (now.SystemSoundEnable && now.SoundEnable ? 1.0f : 0.0f) * StepFactor(now.SystemVolume) * master;
  sound->SetBankVolume(kSystemBank, system);
}
