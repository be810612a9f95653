#pragma once
// In automation the sound plays on the headless device, which has no output
// to pace it. While this object lives, every step of the game's clock renders
// that much of the device's sound, a slice at a time, and lets the stream
// workers catch up after each slice: streams advance and end with the game's
// clock as they would in a window, and the same way on every run.
#include <cstdint>

#include "platform/audio/headlessaudiodevice.h"
#include "platform/headless/headless.h"

class TSoundSystem;

class TClockDrivenSound {
public:
  TClockDrivenSound(platform::THeadlessClock& clock, platform::THeadlessAudioDevice& device,
                    TSoundSystem& sound);
  ~TClockDrivenSound();
  TClockDrivenSound(const TClockDrivenSound&) = delete;
  TClockDrivenSound& operator=(const TClockDrivenSound&) = delete;

private:
  void Play(uint32_t milliseconds);

  platform::THeadlessClock& clock;
  platform::THeadlessAudioDevice& device;
  TSoundSystem& sound;
};
