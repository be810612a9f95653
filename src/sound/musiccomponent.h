#pragma once
// The game's music and environment sounds: one object per music slot and
// per environment slot, each on its own stream channel, saved with the game.
#include <cstdint>
#include <vector>

#include "save/savableobject.h"
#include "sound/musicobject.h"

class TMusicComponent final : public TSavableObject {
public:
  // Defaults of the script commands' operands.
  static constexpr float kMusicVolume = 1.0f;
  static constexpr float kMusicFadeIn = 0.0f;
  static constexpr float kMusicStopFade = 2.0f;
  static constexpr float kEnvironmentVolume = 1.0f;
  static constexpr float kEnvironmentPan = 0.0f;
  static constexpr float kEnvironmentStopFade = 2.0f;

  TMusicComponent(TSoundLocator locate, std::function<uint32_t()> clock);

  // Opens the stream channels of the music and environment objects and
  // attaches one object to each.
  void Setup(TSoundSystem* sound, const TSoundSettings& settings, int32_t firstMusicChannel,
             int32_t musicCount, int32_t musicRate, int32_t musicChannels, int32_t firstEnvChannel,
             int32_t envCount, int32_t envRate, int32_t envChannels);

  // CD mode: music plays from the disc through cd (null: from the music
  // pack). cd must outlive the component or be reset first.
  void SetCdAudio(TCdAudio* cd) { context.cd = cd; }

  void PlayMusic(int32_t index, const qelib::TString& name, float volume = kMusicVolume,
                 float fadeIn = kMusicFadeIn);
  void StopMusic(int32_t index, float fadeOut = kMusicStopFade);
  void StopMusicNow(int32_t index);
  void PlayEnv(int32_t index, const qelib::TString& name, float volume = kEnvironmentVolume,
               float pan = kEnvironmentPan);
  void StopEnv(int32_t index, float fadeOut = kEnvironmentStopFade);
  void StopEnvNow(int32_t index);
  // Null when the index is out of range.
  TMusicObject* Music(int32_t index);
  TMusicObject* Environment(int32_t index);

  // Called every frame with the settings before and now: re-applies the
  // enables that changed and sets the channel volumes.
  void ApplySettings(const TSoundSettings& now, const TSoundSettings& before);

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  TMusicContext context;
  std::vector<TMusicObject> music;
  std::vector<TMusicObject> environment;
};
