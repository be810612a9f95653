#pragma once
// Ogg Vorbis encoding of 16-bit samples (variable bit rate).
#include <cstdint>
#include <vector>

// Default quality on libvorbisenc's -0.1 … 1 scale.
constexpr float kDefaultVorbisQuality = 0.4f;

// Throws tools::TToolError when the encoder refuses the format.
std::vector<uint8_t> EncodeVorbis(const std::vector<int16_t>& samples, int32_t channels, uint32_t rate,
                                  float quality = kDefaultVorbisQuality);
