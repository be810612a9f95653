#pragma once
// The "px" sound file: a chunked container of tracks ("cTRK") and an
// optional loop point ("cSLP"). All integers are little-endian.
#include <cstdint>
#include <optional>
#include <vector>

#include "sound/soundsource.h"

constexpr uint32_t kPxMagic = 0x20585066;     // "fPX "
constexpr uint32_t kPxTrackTag = 0x4B525463;  // "cTRK"
constexpr uint32_t kPxLoopTag = 0x504C5363;   // "cSLP"
constexpr uint32_t kPxHeaderSize = 8;
constexpr uint32_t kPxChunkHeaderSize = 8;
constexpr uint32_t kPxTrackHeaderSize = 36;
constexpr uint32_t kPxLoopChunkSize = 24;

enum class TPxCodec : uint8_t { Pcm = 0, Delta = 2, Vorbis = 3 };

// Channel counts and rates a track may have.
constexpr int32_t kPxMaxChannels = 2;
constexpr uint32_t kPxMinRate = 1000;
constexpr uint32_t kPxMaxRate = 192000;

struct TPxTrack {
  uint32_t number = 0;
  // Position of the audio data in the source and its size in bytes.
  int64_t dataPosition = 0;
  uint32_t dataSize = 0;
  // Length in samples per channel: the end of the sound. For PCM and delta
  // data it never exceeds what the data holds.
  uint32_t length = 0;
  uint32_t rate = 0;
  int32_t channels = 0;
  int32_t bits = 0;
  TPxCodec codec = TPxCodec::Pcm;
};

struct TPxFile {
  std::vector<TPxTrack> tracks;  // in file order
  bool looping = false;
  uint32_t loopStart = 0;  // the last "cSLP" found
};

// Walks the container at offset in the source. Empty when the magic is
// wrong, a chunk does not fit, a track is not 16-bit PCM, delta or Vorbis
// with 1 or 2 channels and a sane rate, or there is no track at all.
std::optional<TPxFile> ParsePx(TSoundSource& source, int64_t offset = 0);

// Samples per channel that data of the given size holds in a codec (not
// Vorbis, whose size says nothing about the length).
uint32_t PxSamplesInData(TPxCodec codec, uint32_t dataSize, int32_t channels);
