#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audiodevice.h"

namespace {

// Nobody hears SDL's dummy driver, so it counts as no device and the sound
// system stays silent instead of streaming into nothing.
TEST(SdlAudioDevice, DummyDriverMeansNoDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(platform::CreateSdlAudioDevice(), nullptr);
}

}  // namespace
