/*
 * Loads a music file and turns it into interleaved 16-bit samples with their rate and channel
 * count. DecodeTrackFile picks a decoder by extension: Ogg and WAV files are read into memory
 * first, while libFLAC opens its file itself and hands over frames through callbacks. The decoders
 * may return an empty or odd result, so everything passes through Usable before a caller sees it.
 */
#include "sound/trackfile.h"

#include <FLAC/stream_decoder.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

#include "qelib/littleendian.h"
#include "sound/vorbisdecoder.h"

namespace {

using platform::TDecodedTrack;

constexpr uint16_t kWavePcm = 1;
constexpr uint16_t kWaveBits = 16;
constexpr size_t kRiffHeaderBytes = 12;
constexpr size_t kChunkHeaderBytes = 8;
constexpr size_t kWaveFormatBytes = 16;
constexpr int32_t kMaxChannels = 2;
constexpr int kSampleBits = 16;

std::optional<std::vector<uint8_t>> ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Demands whole frames as well: 5 samples in stereo are refused.
bool Usable(const TDecodedTrack& track) {
  return track.format.channels >= 1 && track.format.channels <= kMaxChannels && track.format.rate > 0 &&
         !track.samples.empty() && track.samples.size() % static_cast<size_t>(track.format.channels) == 0;
}

// RIFF WAVE with 16-bit integer PCM; every chunk is checked against the
// file's end before it is read.
std::optional<TDecodedTrack> DecodeWave(const std::vector<uint8_t>& bytes) {
  if (bytes.size() < kRiffHeaderBytes || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return std::nullopt;
  TDecodedTrack track;
  bool haveFormat = false;
  size_t position = kRiffHeaderBytes;
  // The subtraction cannot wrap, because position never exceeds the size here: the header check
  // ensures it at first, the break below afterwards.
  while (bytes.size() - position >= kChunkHeaderBytes) {
    const uint8_t* chunk = bytes.data() + position;
    const size_t body = position + kChunkHeaderBytes;
    const size_t size = qelib::ReadU32(chunk + 4);
    // Compares with the bytes left instead of adding size to body, so a huge size cannot overflow
    // the sum.
    if (size > bytes.size() - body) return std::nullopt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The 16 bytes asked for here cover the last field read, the bit depth at bytes 22 and 23 of
      // the chunk.
      if (size < kWaveFormatBytes || qelib::ReadU16(chunk + 8) != kWavePcm ||
          qelib::ReadU16(chunk + 22) != kWaveBits)
        return std::nullopt;
      track.format.channels = qelib::ReadU16(chunk + 10);
      // The cap keeps a rate above INT32_MAX from turning negative in the cast.
      track.format.rate = static_cast<int32_t>(std::min<uint32_t>(qelib::ReadU32(chunk + 12), INT32_MAX));
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0 && haveFormat) {
      // Only data after a format chunk gets here; earlier data is skipped like an unknown chunk.
      // An odd byte is dropped, then any incomplete frame: 7 bytes give 3 samples, in stereo 2.
      track.samples.resize(size / sizeof(int16_t));
      for (size_t i = 0; i < track.samples.size(); ++i)
        track.samples[i] = static_cast<int16_t>(qelib::ReadU16(bytes.data() + body + 2 * i));
      if (track.format.channels > 0)
        track.samples.resize(track.samples.size() -
                             track.samples.size() % static_cast<size_t>(track.format.channels));
      return track;
    }
    // Chunks are padded to even sizes: a body at 20 with 5 bytes puts the next chunk at 26. If the
    // file ends without the pad byte, position passes the end and the loop breaks.
    position = body + size + (size & 1);
    if (position > bytes.size()) break;
  }
  return std::nullopt;
}

std::optional<TDecodedTrack> DecodeOgg(std::vector<uint8_t> bytes) {
  TDecodedTrack track;
  // No failure check is needed here, as Usable turns away a result without samples.
  track.samples = DecodeVorbis(std::move(bytes), track.format.channels, track.format.rate);
  return track;
}

// Passed to both callbacks as their data pointer; it has to outlive the decoding, so DecodeFlac
// keeps it on its stack until the decoder is finished.
struct TFlacOutput {
  TDecodedTrack track;
  bool failed = false;
};

FLAC__StreamDecoderWriteStatus WriteFlac(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                         const FLAC__int32* const buffer[], void* data) {
  auto* out = static_cast<TFlacOutput*>(data);
  const auto channels = static_cast<int32_t>(frame->header.channels);
  const auto bits = static_cast<int>(frame->header.bits_per_sample);
  // A channel count that changes between frames also aborts, since the samples share one
  // interleaved vector.
  if (channels < 1 || channels > kMaxChannels || bits < 4 || bits > 32 ||
      (out->track.format.channels != 0 && out->track.format.channels != channels)) {
    out->failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  out->track.format.channels = channels;
  out->track.format.rate = static_cast<int32_t>(frame->header.sample_rate);
  for (uint32_t i = 0; i < frame->header.blocksize; ++i) {
    for (int32_t c = 0; c < channels; ++c) {
      const FLAC__int32 sample = buffer[c][i];
      // Brings each depth to 16 bits: a 24-bit 0x123456 is shifted down to 0x1234, an 8-bit 0x12
      // up to 0x1200.
      out->track.samples.push_back(static_cast<int16_t>(
          bits >= kSampleBits ? sample >> (bits - kSampleBits) : sample << (kSampleBits - bits)));
    }
  }
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void FlacError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* data) {
  // The decoder may carry on after an error, but DecodeFlac rejects the whole file once this is
  // set.
  static_cast<TFlacOutput*>(data)->failed = true;
}

std::optional<TDecodedTrack> DecodeFlac(const std::filesystem::path& file) {
  const std::unique_ptr<FLAC__StreamDecoder, decltype(&FLAC__stream_decoder_delete)> decoder(
      FLAC__stream_decoder_new(), &FLAC__stream_decoder_delete);
  if (!decoder) return std::nullopt;
  TFlacOutput out;
  if (FLAC__stream_decoder_init_file(decoder.get(), file.c_str(), WriteFlac, nullptr, FlacError, &out) !=
      FLAC__STREAM_DECODER_INIT_STATUS_OK)
    return std::nullopt;
  const bool decoded = FLAC__stream_decoder_process_until_end_of_stream(decoder.get());
  FLAC__stream_decoder_finish(decoder.get());
  if (!decoded || out.failed) return std::nullopt;
  return std::move(out.track);
}

std::string LowerExtension(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return extension;
}

}  // namespace

std::optional<TDecodedTrack> DecodeTrackFile(const std::filesystem::path& file) {
  const std::string extension = LowerExtension(file);
  std::optional<TDecodedTrack> track;
  if (extension == ".flac") {
    track = DecodeFlac(file);
  } else if (extension == ".ogg" || extension == ".wav") {
    std::optional<std::vector<uint8_t>> bytes = ReadWhole(file);
    if (bytes) track = extension == ".ogg" ? DecodeOgg(std::move(*bytes)) : DecodeWave(*bytes);
  }
  if (!track || !Usable(*track)) return std::nullopt;
  return track;
}
