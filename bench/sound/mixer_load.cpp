// The mixer's share of a core with the eleven channels the game can play at
// once (two 48000 Hz mono voices, nine 44100 Hz stereo streams resampled):
// each round renders one second of output, timed as CPU time of the thread;
// min and median over the rounds.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "pairedratio.h"
#include "platform/audio/headlessaudiodevice.h"

namespace {

constexpr int kOutputRate = 48000, kChannels = 11, kVoices = 2, kChunksPerSecond = 50;

std::vector<int16_t> Tone(size_t frames, int channels, int rate) {
  std::vector<int16_t> samples(frames * size_t(channels));
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[i * size_t(channels) + size_t(c)] =
          int16_t(8000 * std::sin(2 * M_PI * (440.0 + 110 * c) * double(i) / rate));
    }
  }
  return samples;
}

}  // namespace

int main() {
  platform::THeadlessAudioDevice device;
  std::vector<std::unique_ptr<platform::TSoundBuffer>> buffers;
  for (int i = 0; i < kChannels; ++i) {
    const bool voice = i < kVoices;
    const int rate = voice ? 48000 : 44100, channels = voice ? 1 : 2;
    const std::vector<int16_t> tone = Tone(size_t(rate), channels, rate);
    auto buffer = device.CreateBuffer({rate, channels}, uint32_t(tone.size() * 2));
    buffer->Write(0, tone.data(), uint32_t(tone.size() * 2));
    buffer->SetVolume(-600);
    buffer->Play(true);
    buffers.push_back(std::move(buffer));
  }
  std::vector<double> shares;
  for (int round = 0; round < bench::kPairedRounds; ++round) {
    const double seconds = bench::Seconds(
        [&] {
          for (int chunk = 0; chunk < kChunksPerSecond; ++chunk)
            device.Render(kOutputRate / kChunksPerSecond);
        },
        1);
    shares.push_back(seconds);
  }
  bench::PrintPercent("mixer, 11 channels, share of a core", bench::MinMedian(shares), "< 1 %");
  return 0;
}
