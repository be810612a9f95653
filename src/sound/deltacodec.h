#pragma once
// The 4-bit delta codec. The data is a sequence of 16-byte blocks, one per
// channel in turn; a block holds 28 samples of one channel: a two-byte
// header that moves the channel's predictor, then 28 nibbles of deltas
// scaled by the block's shift.
#include <cstddef>
#include <cstdint>

constexpr size_t kDeltaBlockBytes = 16;
constexpr size_t kDeltaBlockSamples = 28;
// Largest value of a block's shift nibble that still produces audio.
constexpr int kDeltaMaxShift = 15;

// Byte offset of the group of blocks that holds sample (per channel) n.
constexpr size_t DeltaByteOffset(size_t sample, size_t channels) {
  return sample / kDeltaBlockSamples * kDeltaBlockBytes * channels;
}

// Decodes count samples per channel starting at sample first, from data
// that begins with the block group holding first (as read from
// DeltaByteOffset(first)). The samples of that group before first are
// decoded but not written. Output is interleaved by channel. predictors
// holds one int32 per channel and carries on between calls. Returns the
// samples per channel written; fewer than count when the data runs out.
size_t DecodeDelta(const uint8_t* data, size_t dataBytes, size_t first, size_t count, size_t channels,
                   int32_t* predictors, int16_t* out);

// Encodes one channel's samples (every stride-th value from samples) into
// ceil(count / 28) blocks written every channels × 16 bytes in out, each
// block choosing the header and shift that reproduce its samples with the
// least squared error. The predictor carries on from block to block exactly
// as the decoder's does.
void EncodeDeltaChannel(const int16_t* samples, size_t count, size_t stride, int32_t& predictor, uint8_t* out,
                        size_t blockStride);
