#pragma once
// Voices and sound effects as the script commands play them, and the
// volumes of their channels and banks that follow the settings every frame.
#include <cstdint>
#include <optional>

#include "qelib/tstring.h"
#include "sound/soundlocator.h"
#include "sound/soundsettings.h"

class TSoundSystem;

class TVoicePlayer {
public:
  static constexpr int32_t kFirstVoiceChannel = 0;
  static constexpr int32_t kVoiceChannels = 2;
  static constexpr float kVoiceFadeOut = 0.3f;
  static constexpr int32_t kSystemBank = 0;
  static constexpr int32_t kEffectBank = 1;

  TVoicePlayer(TSoundSystem* sound, TSoundLocator locate, TSoundLoader load);

  // Plays a voice of "voice/voice.pk" (its patch pack first) when its
  // characters are on in CVList and the game is not skipping: the voice
  // playing fades out and the new one starts on the other voice channel.
  // False when nothing started.
  bool PlayVoice(const qelib::TString& name, const TSoundSettings& settings, bool skipping);
  // The voice's member is in the patch pack or in "voice/voice.pk".
  bool Exists(const qelib::TString& name) const;
  // Fades out the voice playing (the page advanced).
  void StopVoice();
  int32_t CurrentChannel() const { return kFirstVoiceChannel + current; }
  // The last voice started is still audible.
  bool Playing();

  // Loads an effect of "misc/se.pk" into bank 1 (slot -1) or bank slot + 1
  // and plays its track 0.
  bool PlayEffect(const qelib::TString& name, int32_t slot, float volume, const TSoundSettings& settings,
                  bool skipping);

  // The per-frame volumes of the voice channels, the system bank 0 and the
  // effect banks 1 and up; turning voices or effects off stops what plays.
  void ApplySettings(const TSoundSettings& now, const TSoundSettings& before);

private:
  std::optional<TSoundLocation> Locate(const qelib::TString& name) const;

  TSoundSystem* sound;
  TSoundLocator locate;
  TSoundLoader load;
  // The channel that took the last voice; the first voice goes to channel 0.
  int32_t current = kVoiceChannels - 1;
};
