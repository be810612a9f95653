#pragma once
// Building "px" sound files: the sound converter and the tests make their
// files with it.
#include <cstdint>
#include <optional>
#include <vector>

#include "sound/pxfile.h"

struct TPxTrackData {
  uint32_t number = 0;
  TPxCodec codec = TPxCodec::Pcm;
  uint32_t rate = 0;
  int32_t channels = 0;
  uint32_t length = 0;  // samples per channel
  std::vector<uint8_t> data;
};

// The whole file: one "cTRK" per track in order, then a "cSLP" when
// loopStart is given.
std::vector<uint8_t> WritePx(const std::vector<TPxTrackData>& tracks, std::optional<uint32_t> loopStart);

// Track data from interleaved 16-bit samples.
TPxTrackData MakePcmTrack(const std::vector<int16_t>& samples, int32_t channels, uint32_t rate);
TPxTrackData MakeDeltaTrack(const std::vector<int16_t>& samples, int32_t channels, uint32_t rate);
// Track data from an Ogg Vorbis stream, kept as it is; length is the
// stream's sample count per channel.
TPxTrackData MakeVorbisTrack(std::vector<uint8_t> stream, int32_t channels, uint32_t rate, uint32_t length);
