#pragma once
// Ripped CD tracks made in the test: WAV through the sound converter's
// writer, FLAC through libFLAC's encoder, Ogg Vorbis through the converter's
// encoder.
#include <FLAC/stream_encoder.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "orvsound/vorbisencoder.h"
#include "orvsound/wavfile.h"

namespace soundtest {

constexpr int32_t kCdRate = 44100;
constexpr int32_t kCdChannels = 2;

inline void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Writes stereo 44100 Hz samples in the coding the file's extension names.
inline void WriteTrack(const std::filesystem::path& file, const std::vector<int16_t>& samples) {
  const std::string extension = file.extension().string();
  if (extension == ".wav") {
    WriteBytes(file, WriteWave(TWave{kCdChannels, kCdRate, samples}));
  } else if (extension == ".ogg") {
    WriteBytes(file, EncodeVorbis(samples, kCdChannels, kCdRate));
  } else {
    FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
    FLAC__stream_encoder_set_channels(encoder, kCdChannels);
    FLAC__stream_encoder_set_bits_per_sample(encoder, 16);
    FLAC__stream_encoder_set_sample_rate(encoder, kCdRate);
    FLAC__stream_encoder_init_file(encoder, file.c_str(), nullptr, nullptr);
    const std::vector<FLAC__int32> wide(samples.begin(), samples.end());
    FLAC__stream_encoder_process_interleaved(encoder, wide.data(), static_cast<uint32_t>(wide.size() / 2));
    FLAC__stream_encoder_finish(encoder);
    FLAC__stream_encoder_delete(encoder);
  }
}

// A steady level (a square wave of that amplitude), so the mixed output
// shows which track plays.
inline std::vector<int16_t> Level(size_t frames, int16_t amplitude) {
  std::vector<int16_t> samples(frames * kCdChannels);
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>((i / kCdChannels / 50) % 2 ? amplitude : -amplitude);
  return samples;
}

}  // namespace soundtest
