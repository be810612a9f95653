/*
 * Plays one interface sound, or nothing when there is no sound system or track.
 */
#include "screens/systemsound.h"

#include "sound/soundsystem.h"

namespace screens {

namespace {
constexpr int32_t kSystemBank = 0;
}

void PlaySystemSound(TSoundSystem* sound, int32_t track) {
  if (sound && track != kNoSound) sound->PlayBank(kSystemBank, track, 1.0f);
}

}  // namespace screens
