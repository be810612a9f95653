#pragma once
// Small sounds built in memory for the sound tests.
#include <cmath>
#include <cstdint>
#include <vector>

namespace soundtest {

// A tone of frames frames, channels interleaved; the channels differ in
// pitch so a swapped channel shows.
inline std::vector<int16_t> Tone(size_t frames, int channels, double amplitude = 8000.0) {
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    for (int c = 0; c < channels; ++c) {
      samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(amplitude * std::sin(static_cast<double>(i) * (0.05 + 0.02 * c)));
    }
  }
  return samples;
}

// A ramp whose every sample is distinct, so an offset or a gap shows.
inline std::vector<int16_t> Ramp(size_t frames, int channels) {
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(1 + i % 30000);
  return samples;
}

// Signal-to-noise ratio of decoded against original, in decibels.
inline double SnrDb(const std::vector<int16_t>& original, const std::vector<int16_t>& decoded) {
  double signal = 0;
  double noise = 0;
  for (size_t i = 0; i < original.size() && i < decoded.size(); ++i) {
    signal += double(original[i]) * original[i];
    noise += (double(original[i]) - decoded[i]) * (double(original[i]) - decoded[i]);
  }
  return 10.0 * std::log10(signal / std::max(noise, 1.0));
}

}  // namespace soundtest
