/*
 * Converts linear volumes and pans to hundredths of a decibel and works out stream buffer sizes.
 * The write time and multiplier give raw byte counts, which MakeStreamLayout then rounds to whole
 * frames and blocks for the channel count.
 */
#include "sound/soundvolume.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kSilence = -10000;
constexpr double kHundredths = 100.0;
constexpr double kDecibelsPerDecade = 20.0;
constexpr double kMaxPanDecibels = 100.0;
constexpr uint32_t kFastBufferBytes = 0x7000;
constexpr uint32_t kSlowBufferBytes = 0xE000;
constexpr uint32_t kReadBytes = 65536;
// Segments hold whole delta blocks (28 samples) and read blocks whole
// 16-byte groups, per channel.
constexpr uint32_t kSegmentQuantum = 56;
constexpr uint32_t kReadQuantum = 16;
constexpr int32_t kMaxRingParts = 63;

}  // namespace

int32_t BufferVolume(float volume) {
  const double g = std::pow(std::min(static_cast<double>(volume), 1.0), 2.0);
  const double decibels = g > 0 ? kDecibelsPerDecade * std::log10(g) : kSilence;
  return static_cast<int32_t>(std::clamp(std::trunc(kHundredths * decibels), double{kSilence}, 0.0));
}

int32_t BufferPan(float pan) {
  const double m = std::min(std::fabs(static_cast<double>(pan)), 1.0);
  // Half pan gives 6.02 dB, so 0.5 becomes 602 and -0.5 becomes -602. At full pan the logarithm
  // has no value, so the maximum is used.
  const double d =
      (1 - m > 0) ? std::min(kMaxPanDecibels, -kDecibelsPerDecade * std::log10(1 - m)) : kMaxPanDecibels;
  return static_cast<int32_t>(std::trunc((pan < 0 ? -kHundredths : kHundredths) * d));
}

uint32_t StreamBufferBytes(int64_t totalWriteMicros, int multiplier) {
  // A total of exactly kFastWriteMicros already counts as slow.
  return (totalWriteMicros < kFastWriteMicros ? kFastBufferBytes : kSlowBufferBytes) *
         static_cast<uint32_t>(multiplier);
}

uint32_t ReadBlockBytes(int multiplier) {
  // Multipliers 1 and 2 both give 65536 bytes, 4 gives 131072.
  return kReadBytes * static_cast<uint32_t>(multiplier < 2 ? 1 : multiplier / 2);
}

TStreamLayout MakeStreamLayout(int32_t channels, uint32_t bufferBytes, int32_t segments, uint32_t readBytes,
                               int32_t readBlocks) {
  const uint32_t c = static_cast<uint32_t>(channels);
  TStreamLayout layout;
  // Rounds down to a multiple of the quantum for all channels: 28672 bytes for 3 channels become
  // 170 * 168 = 28560. channels must not be 0.
  layout.segmentBytes = bufferBytes / (kSegmentQuantum * c) * kSegmentQuantum * c;
  layout.segmentCount = segments;
  // Halves the count and doubles the size until the count fits. Rounding up keeps the ring from
  // shrinking: 101 segments become 51 of twice the size.
  while (layout.segmentCount > kMaxRingParts) {
    layout.segmentBytes *= 2;
    layout.segmentCount = (layout.segmentCount + 1) / 2;
  }
  layout.readBlockBytes = readBytes / (kReadQuantum * c) * kReadQuantum * c;
  layout.readBlockCount = readBlocks;
  while (layout.readBlockCount > kMaxRingParts) {
    layout.readBlockBytes *= 2;
    layout.readBlockCount = (layout.readBlockCount + 1) / 2;
  }
  return layout;
}
