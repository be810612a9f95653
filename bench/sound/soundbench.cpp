// Sound costs: mixing the channels the game can play at once, Vorbis and
// delta decoding.
#include <benchmark/benchmark.h>

#include <cmath>

#include "orvsound/vorbisencoder.h"
#include "platform/audio/headlessaudiodevice.h"
#include "sound/deltacodec.h"
#include "sound/pxwriter.h"
#include "sound/soundsystem.h"
#include "sound/vorbisdecoder.h"

namespace {

constexpr int kOutputRate = 48000;
constexpr int kChannels = 11;

std::vector<int16_t> Tone(size_t frames, int channels, int rate) {
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(8000 * std::sin(2 * M_PI * (440.0 + 110 * c) * static_cast<double>(i) / rate));
    }
  }
  return samples;
}

// One second of output from eleven looping buffers as the game uses them:
// two 48000 Hz mono voices and nine 44100 Hz stereo streams (resampled).
void BM_MixElevenChannels(benchmark::State& state) {
  platform::THeadlessAudioDevice device;
  std::vector<std::unique_ptr<platform::TSoundBuffer>> buffers;
  for (int i = 0; i < kChannels; ++i) {
    const bool voice = i < 2;
    const int rate = voice ? 48000 : 44100;
    const int channels = voice ? 1 : 2;
    const std::vector<int16_t> tone = Tone(static_cast<size_t>(rate), channels, rate);
    auto buffer = device.CreateBuffer({rate, channels}, static_cast<uint32_t>(tone.size() * 2));
    buffer->Write(0, tone.data(), static_cast<uint32_t>(tone.size() * 2));
    buffer->SetVolume(-600);
    buffer->Play(true);
    buffers.push_back(std::move(buffer));
  }
  for (auto _ : state) {
    for (int chunk = 0; chunk < 50; ++chunk) benchmark::DoNotOptimize(device.Render(kOutputRate / 50));
  }
  state.counters["audio_seconds_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixElevenChannels)->Unit(benchmark::kMillisecond);

// The same through the sound system: eleven stream channels fed by their
// reader and playback threads (wall time, since the workers share the work).
void BM_StreamElevenChannels(benchmark::State& state) {
  platform::THeadlessAudioDevice device;
  TSoundServices services = DefaultSoundServices();
  const std::vector<uint8_t> voice = WritePx({MakeDeltaTrack(Tone(96000, 1, 48000), 1, 48000)}, 0);
  const std::vector<uint8_t> music = WritePx({MakeDeltaTrack(Tone(88200, 2, 44100), 2, 44100)}, 0);
  services.open = [&](const qelib::TString& path) {
    return std::make_unique<TMemorySoundSource>(path == "voice" ? voice : music);
  };
  services.measureWrites = [] { return 1000; };
  TSoundSystem system(&device, services);
  system.Open(kChannels, 9, 1);
  for (int i = 0; i < kChannels; ++i) {
    const bool isVoice = i < 2;
    system.OpenStream(i, isVoice ? 48000 : 44100, isVoice ? 1 : 2);
    system.Play(i, isVoice ? "voice" : "music", 0, 0.5f, 0.0f, 0.0f);
  }
  system.WaitIdle();
  for (auto _ : state) {
    for (int chunk = 0; chunk < 50; ++chunk) {
      benchmark::DoNotOptimize(device.Render(kOutputRate / 50));
      system.WaitIdle();
    }
  }
  state.counters["audio_seconds_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StreamElevenChannels)->Unit(benchmark::kMillisecond)->UseRealTime();

// Ten seconds of 44100 Hz stereo music decoded from memory; the rate
// counter is the real-time factor.
void BM_VorbisDecode(benchmark::State& state) {
  constexpr int kSeconds = 10;
  const std::vector<uint8_t> stream = EncodeVorbis(Tone(44100 * kSeconds, 2, 44100), 2, 44100);
  std::vector<int16_t> out(44100 * 2);
  for (auto _ : state) {
    TVorbisDecoder decoder;
    decoder.Open(stream);
    while (decoder.Read(out.data(), 44100) > 0) benchmark::ClobberMemory();
  }
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VorbisDecode)->Unit(benchmark::kMillisecond);

// Delta decoding of one second of 44100 Hz stereo.
void BM_DeltaDecode(benchmark::State& state) {
  const TPxTrackData track = MakeDeltaTrack(Tone(44100, 2, 44100), 2, 44100);
  std::vector<int16_t> out(44100 * 2);
  for (auto _ : state) {
    int32_t predictors[2] = {0, 0};
    benchmark::DoNotOptimize(
        DecodeDelta(track.data.data(), track.data.size(), 0, 44100, 2, predictors, out.data()));
  }
  state.SetItemsProcessed(state.iterations() * 44100 * 2);
  state.counters["realtime_factor"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeltaDecode)->Unit(benchmark::kMicrosecond);

}  // namespace
