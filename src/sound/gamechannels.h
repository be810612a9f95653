#pragma once
// How this game uses the sound system's channels and banks.
#include <cstdint>

#include "sound/soundsettings.h"

class TSoundSystem;
class TMusicComponent;

constexpr int32_t kStreamChannelCount = 11;
constexpr int32_t kBankCount = 9;
// Voices alternate between streams 0 and 1.
constexpr int32_t kVoiceRate = 48000;
constexpr int32_t kVoiceChannelCount = 1;
constexpr int32_t kMusicChannel = 2;
constexpr int32_t kMusicObjects = 1;
constexpr int32_t kEnvironmentChannel = 3;
constexpr int32_t kEnvironmentObjects = 4;
constexpr int32_t kMusicRate = 44100;
constexpr int32_t kMusicChannelCount = 2;
// Streams 7 … 10 are opened like music but nothing plays on them.
constexpr int32_t kSpareChannel = 7;
constexpr int32_t kSpareChannels = 4;

// Opens every stream channel and sets the music component up on its
// channels (at script start).
void OpenGameChannels(TSoundSystem* sound, TMusicComponent& music, const TSoundSettings& settings);
