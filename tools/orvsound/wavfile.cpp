/*
 * Reads integer PCM from RIFF WAVE bytes and writes 16-bit WAVE files. ParseWave walks the chunks,
 * takes the layout from the format chunk and uses it to turn the data chunk into 16-bit samples
 * through SampleAt; the format must therefore come first. WriteWave lays out a fixed header with
 * one format and one data chunk, then the samples.
 */
#include "orvsound/wavfile.h"

#include <cstring>

#include "common/toolbase.h"
#include "qelib/littleendian.h"

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr size_t kFmtMinSize = 16;
// Offset within the chunk body of the sub-format, whose first two bytes hold the actual format tag
// of an extensible file.
constexpr size_t kExtensibleSubFormat = 24;
constexpr uint32_t kRiffHeader = 12;

using tools::TToolError;

// Keeps the top 16 bits of a sample without rounding or dither. As the bytes are little-endian,
// 24-bit input skips one low byte and 32-bit input, the default case, skips two.
int16_t SampleAt(const uint8_t* p, int bits) {
  switch (bits) {
    case 8:
      // 8-bit WAVE samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255
      // becomes 32512.
      return static_cast<int16_t>((p[0] - 128) * 256);
    case 16:
      return static_cast<int16_t>(qelib::ReadU16(p));
    case 24:
      return static_cast<int16_t>(qelib::ReadU16(p + 1));
    default:
      return static_cast<int16_t>(qelib::ReadU16(p + 2));
  }
}

}  // namespace

TWave ParseWave(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kRiffHeader || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    throw TToolError("not a RIFF WAVE file");
  }
  TWave wave;
  int bits = 0;
  size_t position = kRiffHeader;
  bool haveFormat = false;
  // Each chunk starts with four name bytes and a 32-bit size; fewer than 8 bytes left ends the
  // walk.
  while (position + 8 <= bytes.size()) {
    const uint8_t* chunk = bytes.data() + position;
    const size_t size = qelib::ReadU32(chunk + 4);
    const size_t body = position + 8;
    // Compared by subtraction so that a huge size cannot overflow a sum. The loop condition
    // guarantees that body is not past the end.
    if (size > bytes.size() - body) throw TToolError("chunk runs past the end of the file");
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < kFmtMinSize) throw TToolError("format chunk too short");
      uint16_t format = qelib::ReadU16(chunk + 8);
      // The two extra bytes are the tag itself, so the chunk needs at least 26 bytes for this
      // read.
      if (format == kFormatExtensible && size >= kExtensibleSubFormat + 2)
        format = qelib::ReadU16(chunk + 8 + kExtensibleSubFormat);
      wave.channels = qelib::ReadU16(chunk + 10);
      wave.rate = qelib::ReadU32(chunk + 12);
      bits = qelib::ReadU16(chunk + 22);
      if (format != kFormatPcm) throw TToolError("only integer PCM is supported");
      if (bits != 8 && bits != 16 && bits != 24 && bits != 32) throw TToolError("unsupported sample size");
      if (wave.channels < 1 || wave.channels > 2) throw TToolError("only mono and stereo are supported");
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw TToolError("data chunk before the format chunk");
      const size_t step = static_cast<size_t>(bits / 8);
      // Dividing and multiplying by the channels keeps whole frames only: 10 bytes of 16-bit
      // stereo hold 5 values, of which 4 are kept.
      const size_t count =
          size / step / static_cast<size_t>(wave.channels) * static_cast<size_t>(wave.channels);
      wave.samples.resize(count);
      for (size_t i = 0; i < count; ++i) wave.samples[i] = SampleAt(bytes.data() + body + i * step, bits);
      // The first data chunk ends the parse, so later chunks are never looked at.
      return wave;
    }
    // Chunks are padded to an even length that their size leaves out: a body of 5 bytes moves on
    // by 6. Unknown chunks are skipped this way.
    position = body + size + (size & 1);
  }
  throw TToolError("no sound data in the file");
}

std::vector<uint8_t> WriteWave(const TWave& wave) {
  constexpr uint32_t kFmtSize = 16;
  const auto dataBytes = static_cast<uint32_t>(wave.samples.size() * 2);
  const auto channels = static_cast<uint32_t>(wave.channels);
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  // Counts everything after this field: 100 samples make 200 data bytes and a value of 236, in a
  // file of 244 bytes.
  qelib::AppendU32(out, 4 + 8 + kFmtSize + 8 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  qelib::AppendU32(out, kFmtSize);
  qelib::AppendU16(out, kFormatPcm);
  qelib::AppendU16(out, channels);
  qelib::AppendU32(out, wave.rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
  qelib::AppendU32(out, wave.rate * channels * 2);
  qelib::AppendU16(out, channels * 2);
  qelib::AppendU16(out, 16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  qelib::AppendU32(out, dataBytes);
  for (int16_t sample : wave.samples) qelib::AppendU16(out, static_cast<uint16_t>(sample));
  return out;
}
