#pragma once
// The settings the sound code reads, copied out of the settings record so
// the sound library needs only its declaration.
#include <cstdint>

#include "config/settings.h"

struct TSoundSettings {
  bool SoundEnable = true;
  bool MusicEnable = true;
  bool VoiceEnable = true;
  bool SoundEffectEnable = true;
  bool SystemSoundEnable = true;
  // Steps 0 (full) … 5 (silent).
  int32_t SoundVolume = 0;
  int32_t MusicVolume = 0;
  int32_t VoiceVolume = 0;
  int32_t EffectVolume = 0;
  int32_t SystemVolume = 0;
  bool NoFadein = false;
  bool NoVoiceStop = false;
  int32_t CVList = -1;

  bool MusicOn() const { return MusicEnable && SoundEnable; }
  bool EnvironmentOn() const { return SoundEffectEnable && SoundEnable; }
};

inline TSoundSettings SoundSettingsOf(const TSettings& settings) {
  TSoundSettings s;
  s.SoundEnable = settings.SoundEnable;
  s.MusicEnable = settings.MusicEnable;
  s.VoiceEnable = settings.VoiceEnable;
  s.SoundEffectEnable = settings.SoundEffectEnable;
  s.SystemSoundEnable = settings.SystemSoundEnable;
  s.SoundVolume = settings.SoundVolume;
  s.MusicVolume = settings.MusicVolume;
  s.VoiceVolume = settings.VoiceVolume;
  s.EffectVolume = settings.EffectVolume;
  s.SystemVolume = settings.SystemVolume;
  s.NoFadein = settings.NoFadein;
  s.NoVoiceStop = settings.NoVoiceStop;
  s.CVList = settings.CVList;
  return s;
}

// The linear factor of a volume step: 0 is full volume, 5 silence.
constexpr int32_t kVolumeSteps = 5;
inline float StepFactor(int32_t step) { return 1.0f - static_cast<float>(step) / kVolumeSteps; }
