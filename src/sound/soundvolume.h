#pragma once
// Conversions from the engine's linear volumes and pans to the device's
// scales, and the sizes the stream buffers are given.
#include <cstdint>

// Hundredths of a decibel for a linear volume; the volume is squared first,
// so 0.5 is -12.04 dB.
int32_t BufferVolume(float volume);
// The device pan (-10000 … 10000) for a pan of -1 (left) … 1 (right).
int32_t BufferPan(float pan);

// The calibration: four writes of 0x8000 bytes taking less than this many
// microseconds in total mark a fast machine.
constexpr int64_t kFastWriteMicros = 2804;
constexpr uint32_t kCalibrationBytes = 0x8000;
constexpr int kCalibrationWrites = 4;
constexpr int32_t kCalibrationRate = 22050;
// Bytes of a stream channel's ring for the measured write time and the
// SoundBuffer multiplier (1, 2 or 4).
uint32_t StreamBufferBytes(int64_t totalWriteMicros, int multiplier);
// Bytes of each read-ahead block.
uint32_t ReadBlockBytes(int multiplier);

// How a stream channel divides its ring and its read-ahead.
struct TStreamLayout {
  uint32_t segmentBytes = 0;
  int32_t segmentCount = 0;
  uint32_t readBlockBytes = 0;
  int32_t readBlockCount = 0;
};
TStreamLayout MakeStreamLayout(int32_t channels, uint32_t bufferBytes, int32_t segments, uint32_t readBytes,
                               int32_t readBlocks);
