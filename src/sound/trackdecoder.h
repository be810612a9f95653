#pragma once
// Decoding a whole track of a px file held in memory: what the sound banks
// load and what the sound converter writes back to WAV.
#include <cstdint>
#include <vector>

#include "sound/pxfile.h"

// The track's interleaved 16-bit samples, its length long (a Vorbis stream
// that ends early gives fewer); empty when the data does not decode or a
// Vorbis stream's channel count differs from the track header's.
std::vector<int16_t> DecodeTrack(const std::vector<uint8_t>& file, const TPxTrack& track);
