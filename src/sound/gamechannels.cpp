/*
 * Opens the voice streams, lets the music component open its own, then opens the spare ones;
 * without a sound system the music component is still set up, so its objects exist.
 */
#include "sound/gamechannels.h"

#include "sound/musiccomponent.h"
#include "sound/soundsystem.h"

void OpenGameChannels(TSoundSystem* sound, TMusicComponent& music, const TSoundSettings& settings) {
  if (sound) {
    sound->OpenStream(0, kVoiceRate, kVoiceChannelCount);
    sound->OpenStream(1, kVoiceRate, kVoiceChannelCount);
  }
  music.Setup(sound, settings, kMusicChannel, kMusicObjects, kMusicRate, kMusicChannelCount,
              kEnvironmentChannel, kEnvironmentObjects, kMusicRate, kMusicChannelCount);
  if (!sound) return;
  for (int32_t i = 0; i < kSpareChannels; ++i)
    sound->OpenStream(kSpareChannel + i, kMusicRate, kMusicChannelCount);
}
