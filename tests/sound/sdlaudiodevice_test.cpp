#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/audiodevice.h"

namespace {

// Nobody hears SDL's dummy driver, so it counts as no device and the sound
// system stays silent instead of streaming into nothing.
TEST(SdlAudioDevice, DummyDriverMeansNoDevice) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_EQ(platform::CreateSdlAudioDevice(), nullptr);
}

}  // namespace

namespace {

// SDL's disk driver writes what the device plays into a file, so the whole
// path from a sound buffer through the mixer and SDL's callback shows.
TEST(SdlAudioDevice, PlaysThroughSdlsCallback) {
  const std::string file = testing::TempDir() + "orv_sdl_audio.raw";
  std::remove(file.c_str());
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  setenv("SDL_DISKAUDIODELAY", "1", 1);
  {
    std::unique_ptr<platform::TAudioDevice> device = platform::CreateSdlAudioDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->OutputFormat(), (platform::TAudioFormat{48000, 2}));
    const std::vector<int16_t> constant(4800, 1234);
    auto buffer = device->CreateBuffer({48000, 1}, 9600);
    ASSERT_TRUE(buffer);
    buffer->Write(0, constant.data(), 9600);
    buffer->Play(true);
    for (int i = 0; i < 200 && !std::filesystem::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  unsetenv("SDL_AUDIODRIVER");
  std::ifstream in(file, std::ios::binary);
  std::vector<int16_t> written;
  for (int16_t sample; in.read(reinterpret_cast<char*>(&sample), 2);) written.push_back(sample);
  EXPECT_GT(std::count(written.begin(), written.end(), 1234), 1000);
  std::remove(file.c_str());
}

}  // namespace
