#pragma once
// RIFF WAVE files of integer PCM, read into and written from interleaved
// 16-bit samples.
#include <cstdint>
#include <string>
#include <vector>

struct TWave {
  int32_t channels = 0;
  uint32_t rate = 0;
  std::vector<int16_t> samples;  // interleaved
};

// Reads 8-, 16-, 24- or 32-bit integer PCM with 1 or 2 channels; throws
// tools::TToolError naming the problem otherwise.
TWave ParseWave(const std::vector<uint8_t>& bytes);
// A 16-bit PCM file.
std::vector<uint8_t> WriteWave(const TWave& wave);
