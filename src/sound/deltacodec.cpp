/*
 * Turns 16-bit samples into 4-bit deltas and back. Both directions run the same clamped predictor:
 * a block's header moves it once, then each nibble times 1 << shift moves it to the next sample.
 * The encoder runs this on candidate headers and shifts and keeps the block with the least error.
 * Each block starts from the predictor the previous one left, so the blocks of a channel must be
 * handled in order.
 */
#include "sound/deltacodec.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int32_t kSampleMin = -32768;
constexpr int32_t kSampleMax = 32767;
constexpr uint8_t kHeaderSubtract = 0x08;
constexpr uint8_t kHeaderScaleMask = 0x07;
constexpr int kHeaderMaxScale = 7;
constexpr int32_t kHeaderMaxStep = 255;
constexpr int32_t kNibbleMin = -8;
constexpr int32_t kNibbleMax = 7;

int32_t Clamp(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kSampleMin, kSampleMax));
}

// The nibble is two's complement: 7 stays 7, 8 becomes -8 and 15 becomes -1.
int32_t NibbleValue(uint8_t nibble) { return nibble >= 8 ? nibble - 16 : nibble; }

int32_t HeaderDelta(uint8_t h0, uint8_t h1) {
  // With h0 = 3 and h1 = 0x09 the scale bits are 1, so the step is 3 * 4 = 12, and the subtract
  // bit makes it -12.
  const int32_t step = static_cast<int32_t>(h0) * (1 << ((h1 & kHeaderScaleMask) + 1));
  return (h1 & kHeaderSubtract) ? -step : step;
}

// Decodes one block of one channel, writing samples [skip, skip + take) of
// it every stride values.
void DecodeBlock(const uint8_t* block, int32_t& predictor, size_t skip, size_t take, int16_t* out,
                 size_t stride) {
  predictor = Clamp(static_cast<int64_t>(predictor) + HeaderDelta(block[0], block[1]));
  const int shift = block[1] >> 4;
  for (size_t i = 0; i < kDeltaBlockSamples; ++i) {
    const uint8_t byte = block[2 + i / 2];
    const uint8_t nibble = (i % 2 == 0) ? byte >> 4 : byte & 0x0F;
    predictor =
        Clamp(static_cast<int64_t>(predictor) + static_cast<int64_t>(NibbleValue(nibble)) * (1 << shift));
    // Samples outside the window still move the predictor, because later samples build on it.
    if (i >= skip && i < skip + take) out[(i - skip) * stride] = static_cast<int16_t>(predictor);
  }
}

struct TBlockChoice {
  std::array<uint8_t, kDeltaBlockBytes> bytes{};
  int64_t error = 0;
  int32_t predictor = 0;
};

// Encodes a block with a given header and shift, picking each nibble as the
// one that lands closest to the sample.
TBlockChoice TryBlock(const int16_t* samples, size_t count, size_t stride, int32_t predictor, uint8_t h0,
                      uint8_t h1) {
  TBlockChoice choice;
  choice.bytes[0] = h0;
  choice.bytes[1] = h1;
  int32_t p = Clamp(static_cast<int64_t>(predictor) + HeaderDelta(h0, h1));
  const int shift = h1 >> 4;
  const int32_t unit = 1 << shift;
  for (size_t i = 0; i < kDeltaBlockSamples; ++i) {
    // Past the end of a short last block the target is the predictor itself, so the padding holds
    // the last level and adds no error.
    const int32_t target = i < count ? samples[i * stride] : p;
    const int32_t diff = target - p;
    const int32_t guess =
        std::clamp((diff >= 0 ? diff + unit / 2 : diff - unit / 2) / unit, kNibbleMin, kNibbleMax);
    int32_t best = guess;
    int64_t bestError = -1;
    // The rounded guess can lose to a neighbour near the limits, where Clamp cuts the overshoot.
    // With p = 32760, target = 32767 and unit = 16 the guess is 0 with error 7, but 1 lands on
    // 32767 exactly.
    for (int32_t v = std::max(kNibbleMin, guess - 1); v <= std::min(kNibbleMax, guess + 1); ++v) {
      const int64_t e = std::llabs(static_cast<int64_t>(Clamp(static_cast<int64_t>(p) + v * unit)) - target);
      if (bestError < 0 || e < bestError) {
        bestError = e;
        best = v;
      }
    }
    p = Clamp(static_cast<int64_t>(p) + best * unit);
    if (i < count) choice.error += bestError * bestError;
    const uint8_t nibble = static_cast<uint8_t>(best & 0x0F);
    choice.bytes[2 + i / 2] |= (i % 2 == 0) ? static_cast<uint8_t>(nibble << 4) : nibble;
  }
  choice.predictor = p;
  return choice;
}

// The header that moves the predictor as close to target as it can go.
void HeaderToward(int32_t predictor, int32_t target, uint8_t& h0, uint8_t& scale) {
  const int32_t distance = std::abs(target - predictor);
  // Takes the smallest scale that reaches the distance, for the finest step. A distance of 1000 is
  // beyond 255 * 2 but within 255 * 4, so k = 1 and h0 = 1002 >> 2 = 250, which moves by exactly
  // 1000.
  int k = 0;
  while (k < kHeaderMaxScale && distance > (kHeaderMaxStep << (k + 1))) ++k;
  h0 = static_cast<uint8_t>(std::min(kHeaderMaxStep, (distance + (1 << k)) >> (k + 1)));
  scale = static_cast<uint8_t>(k | (target < predictor ? kHeaderSubtract : 0));
}

}  // namespace

size_t DecodeDelta(const uint8_t* data, size_t dataBytes, size_t first, size_t count, size_t channels,
                   int32_t* predictors, int16_t* out) {
  if (channels == 0) return 0;
  size_t skip = first % kDeltaBlockSamples;
  size_t written = 0;
  const size_t groupBytes = kDeltaBlockBytes * channels;
  // A trailing partial group is left out, so all channels get the same number of samples.
  for (size_t group = 0; written < count && (group + 1) * groupBytes <= dataBytes; ++group) {
    const size_t take = std::min(kDeltaBlockSamples - skip, count - written);
    for (size_t c = 0; c < channels; ++c) {
      DecodeBlock(data + group * groupBytes + c * kDeltaBlockBytes, predictors[c], skip, take,
                  out + written * channels + c, channels);
    }
    written += take;
    skip = 0;
  }
  return written;
}

void EncodeDeltaChannel(const int16_t* samples, size_t count, size_t stride, int32_t& predictor, uint8_t* out,
                        size_t blockStride) {
  for (size_t start = 0; start < count; start += kDeltaBlockSamples) {
    const size_t n = std::min(kDeltaBlockSamples, count - start);
    const int16_t* block = samples + start * stride;
    uint8_t h0 = 0;
    uint8_t scale = 0;
    HeaderToward(predictor, block[0], h0, scale);
    TBlockChoice best;
    best.error = -1;
    for (int shift = 0; shift <= kDeltaMaxShift; ++shift) {
      const uint8_t s = static_cast<uint8_t>(shift << 4);
      // Each shift is tried with the predictor left alone and with it moved toward the block's
      // first sample. The low half of the second byte holds the scale and sign, the high half the
      // shift.
      for (const auto& [a, b] : {std::pair<uint8_t, uint8_t>{0, 0}, {h0, scale}}) {
        TBlockChoice choice = TryBlock(block, n, stride, predictor, a, static_cast<uint8_t>(b | s));
        if (best.error < 0 || choice.error < best.error) best = choice;
      }
      if (best.error == 0) break;
    }
    predictor = best.predictor;
    std::copy(best.bytes.begin(), best.bytes.end(), out + start / kDeltaBlockSamples * blockStride);
  }
}
