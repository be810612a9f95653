#pragma once
// The short sounds of the interface: tracks of the sound system's bank 0,
// played at full volume (the bank's volume follows the system-sound settings).
#include <cstdint>

class TSoundSystem;

namespace screens {

constexpr int32_t kSoundPress = 1;
constexpr int32_t kSoundClose = 2;
constexpr int32_t kSoundChange = 3;
constexpr int32_t kNoSound = -1;

void PlaySystemSound(TSoundSystem* sound, int32_t track);

}  // namespace screens
