#include "app/clockdrivensound.h"

#include <algorithm>

#include "sound/soundsystem.h"

namespace {

constexpr size_t kFramesPerMillisecond = platform::kOutputRate / 1000;
// A slice as long as a real device's period, so that the workers refill a
// segment before the next one is due.
constexpr size_t kSliceFrames = 20 * kFramesPerMillisecond;

}  // namespace

TClockDrivenSound::TClockDrivenSound(platform::THeadlessClock& gameClock,
                                     platform::THeadlessAudioDevice& output, TSoundSystem& soundSystem)
    : clock(gameClock), device(output), sound(soundSystem) {
  clock.follower = [this](uint32_t milliseconds) { Play(milliseconds); };
}

TClockDrivenSound::~TClockDrivenSound() { clock.follower = nullptr; }

void TClockDrivenSound::Play(uint32_t milliseconds) {
  size_t frames = size_t(milliseconds) * kFramesPerMillisecond;
  while (frames > 0) {
    sound.WaitIdle();
    const size_t slice = std::min(frames, kSliceFrames);
    device.Render(slice);
    frames -= slice;
  }
  sound.WaitIdle();
}
