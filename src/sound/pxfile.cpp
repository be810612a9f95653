/*
 * Reads a sound container into a list of track descriptions and a loop start, leaving the audio
 * data itself unread. ParsePx checks the file header and steps from chunk to chunk by their sizes,
 * while ParseTrack checks one track header and works out where its data lies in the source. Chunks
 * with other tags are skipped, but a bad size, track or loop chunk rejects the whole file.
 */
#include "sound/pxfile.h"

#include <algorithm>

#include "qelib/littleendian.h"

namespace {

constexpr uint32_t kDeltaBlockBytes = 16;
constexpr uint32_t kDeltaBlockSamples = 28;
constexpr int32_t kPcmBits = 16;
// Offsets inside a track chunk.
constexpr size_t kTrackNumber = 8;
constexpr size_t kTrackDataOffset = 12;
constexpr size_t kTrackLength = 16;
constexpr size_t kTrackRate = 20;
constexpr size_t kTrackChannels = 26;
constexpr size_t kTrackBits = 28;
constexpr size_t kTrackCodec = 30;
constexpr size_t kTrackCodecFlags = 31;
// Offsets inside a loop chunk, and the part of it that is read.
constexpr size_t kLoopStart = 12;
constexpr uint32_t kLoopReadSize = 16;

std::optional<TPxTrack> ParseTrack(const uint8_t* chunk, int64_t chunkPosition, uint32_t chunkSize) {
  TPxTrack track;
  track.number = qelib::ReadU32(chunk + kTrackNumber);
  const uint32_t dataOffset = qelib::ReadU32(chunk + kTrackDataOffset);
  // The offset counts from the start of the chunk. Keeping it within the chunk also stops the
  // subtraction below from wrapping: a chunk of 100 bytes with offset 36 has 64 bytes of data.
  if (dataOffset < kPxTrackHeaderSize || dataOffset > chunkSize) return std::nullopt;
  track.dataPosition = chunkPosition + dataOffset;
  track.dataSize = chunkSize - dataOffset;
  track.length = qelib::ReadU32(chunk + kTrackLength);
  track.rate = qelib::ReadU32(chunk + kTrackRate);
  track.channels = qelib::ReadU16(chunk + kTrackChannels);
  track.bits = qelib::ReadU16(chunk + kTrackBits);
  switch (chunk[kTrackCodec]) {
    case static_cast<uint8_t>(TPxCodec::Pcm):
      if (track.bits != kPcmBits) return std::nullopt;
      track.codec = TPxCodec::Pcm;
      break;
    case static_cast<uint8_t>(TPxCodec::Delta):
      if (chunk[kTrackCodecFlags] != 0) return std::nullopt;
      track.codec = TPxCodec::Delta;
      break;
    case static_cast<uint8_t>(TPxCodec::Vorbis):
      track.codec = TPxCodec::Vorbis;
      break;
    default:
      return std::nullopt;
  }
  // Has to come before PxSamplesInData, which divides by the channel count.
  if (track.channels < 1 || track.channels > kPxMaxChannels) return std::nullopt;
  if (track.rate < kPxMinRate || track.rate > kPxMaxRate) return std::nullopt;
  // A length beyond the data would make the player read the bytes of the
  // next chunk as sound.
  if (track.codec != TPxCodec::Vorbis) {
    track.length = std::min(track.length, PxSamplesInData(track.codec, track.dataSize, track.channels));
  }
  return track;
}

}  // namespace

uint32_t PxSamplesInData(TPxCodec codec, uint32_t dataSize, int32_t channels) {
  const uint32_t c = static_cast<uint32_t>(channels);
  // Only whole groups count: 100 bytes of stereo data hold 100 / 32 = 3 groups, so 84 samples per
  // channel.
  if (codec == TPxCodec::Delta) return dataSize / (kDeltaBlockBytes * c) * kDeltaBlockSamples;
  return dataSize / (2 * c);
}

std::optional<TPxFile> ParsePx(TSoundSource& source, int64_t offset) {
  uint8_t header[kPxHeaderSize];
  if (!source.ReadExact(offset, header, sizeof header) || qelib::ReadU32(header) != kPxMagic)
    return std::nullopt;
  TPxFile file;
  // Signed 64-bit, so a stored size below 8 goes negative and ends the walk instead of wrapping to
  // a huge value.
  int64_t remaining = static_cast<int64_t>(qelib::ReadU32(header + 4)) - kPxHeaderSize;
  int64_t position = offset + kPxHeaderSize;
  while (remaining > 0) {
    uint8_t chunk[kPxTrackHeaderSize] = {};
    // Reads just the tag and size first, since a chunk at the end of the source may be shorter
    // than a track header.
    if (!source.ReadExact(position, chunk, kPxChunkHeaderSize)) return std::nullopt;
    const uint32_t tag = qelib::ReadU32(chunk);
    const uint32_t size = qelib::ReadU32(chunk + 4);
    // The lower limit also keeps the walk moving, as a size of 0 would visit the same chunk
    // forever.
    if (size < kPxChunkHeaderSize || position + size > source.Size()) return std::nullopt;
    if (tag == kPxTrackTag) {
      if (size < kPxTrackHeaderSize) return std::nullopt;
      if (!source.ReadExact(position, chunk, kPxTrackHeaderSize)) return std::nullopt;
      std::optional<TPxTrack> track = ParseTrack(chunk, position, size);
      if (!track) return std::nullopt;
      file.tracks.push_back(*track);
    } else if (tag == kPxLoopTag) {
      // The 16 bytes read end right after the loop start, four bytes at offset 12.
      if (size < kLoopReadSize || !source.ReadExact(position, chunk, kLoopReadSize)) return std::nullopt;
      file.looping = true;
      file.loopStart = qelib::ReadU32(chunk + kLoopStart);
    }
    position += size;
    remaining -= size;
  }
  if (file.tracks.empty()) return std::nullopt;
  return file;
}
