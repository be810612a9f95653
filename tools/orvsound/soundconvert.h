#pragma once
// The conversions of the sound converter, kept apart from its command line
// so the tests can call them.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "orvsound/wavfile.h"
#include "sound/pxfile.h"

struct TEncodeInput {
  std::string name;            // for messages
  std::vector<uint8_t> bytes;  // a WAV or an Ogg Vorbis file
};

struct TEncodeOptions {
  // The codec of every track; unset keeps Ogg Vorbis input as it is and
  // stores WAV input as PCM.
  std::optional<TPxCodec> codec;
  std::optional<uint32_t> loopStart;
  uint32_t firstTrack = 0;  // numbers count up from here
};

// One track per input, in order. Throws tools::TToolError naming the input
// and the problem.
std::vector<uint8_t> EncodePx(const std::vector<TEncodeInput>& inputs, const TEncodeOptions& options);

// Decodes the track with that number (the last track when unset) to
// samples. Throws tools::TToolError on a malformed file.
TWave DecodePx(const std::vector<uint8_t>& px, std::optional<uint32_t> track);

// Parses a --codec value.
TPxCodec ParseCodec(const std::string& name);
