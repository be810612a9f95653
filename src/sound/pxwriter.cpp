/*
 * Builds a sound file in memory by appending little-endian fields and track data to one byte
 * vector. The Make functions turn samples or a finished stream into a track record, and WritePx
 * lays the records out one after another. The makers leave number at 0, so a caller with several
 * tracks sets it before WritePx.
 */
#include "sound/pxwriter.h"

#include "qelib/littleendian.h"
#include "sound/deltacodec.h"

namespace {

constexpr uint16_t kPcmBits = 16;
constexpr uint16_t kDeltaBits = 4;

}  // namespace

std::vector<uint8_t> WritePx(const std::vector<TPxTrackData>& tracks, std::optional<uint32_t> loopStart) {
  std::vector<uint8_t> out;
  qelib::AppendU32(out, kPxMagic);
  qelib::AppendU32(out, 0);
  for (const TPxTrackData& track : tracks) {
    qelib::AppendU32(out, kPxTrackTag);
    qelib::AppendU32(out, static_cast<uint32_t>(kPxTrackHeaderSize + track.data.size()));
    qelib::AppendU32(out, track.number);
    qelib::AppendU32(out, kPxTrackHeaderSize);
    qelib::AppendU32(out, track.length);
    qelib::AppendU32(out, track.rate);
    qelib::AppendU16(out, 0);
    qelib::AppendU16(out, static_cast<uint32_t>(track.channels));
    // Vorbis tracks are written with 16 here, like PCM.
    qelib::AppendU16(out, track.codec == TPxCodec::Delta ? kDeltaBits : kPcmBits);
    out.push_back(static_cast<uint8_t>(track.codec));
    out.push_back(0);
    qelib::AppendU32(out, 0);
    out.insert(out.end(), track.data.begin(), track.data.end());
  }
  // Tests for presence, not value: a loop start of 0 still writes the chunk.
  if (loopStart) {
    qelib::AppendU32(out, kPxLoopTag);
    qelib::AppendU32(out, kPxLoopChunkSize);
    qelib::AppendU32(out, 0);
    qelib::AppendU32(out, *loopStart);
    qelib::AppendU32(out, 0);
    qelib::AppendU32(out, 0);
  }
  // Fills in the zero written after the magic, now that the total is known. The pointer is taken
  // this late because appending can move the buffer.
  qelib::WriteU32(out.data() + 4, static_cast<uint32_t>(out.size()));
  return out;
}

TPxTrackData MakePcmTrack(const std::vector<int16_t>& samples, int32_t channels, uint32_t rate) {
  TPxTrackData track;
  track.codec = TPxCodec::Pcm;
  track.rate = rate;
  track.channels = channels;
  // Drops an incomplete last frame: 7 stereo samples give length 3, and the loop copies 6.
  // channels must not be 0.
  track.length = static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels));
  for (size_t i = 0; i < track.length * static_cast<size_t>(channels); ++i) {
    qelib::AppendU16(track.data, static_cast<uint16_t>(samples[i]));
  }
  return track;
}

TPxTrackData MakeDeltaTrack(const std::vector<int16_t>& samples, int32_t channels, uint32_t rate) {
  TPxTrackData track;
  track.codec = TPxCodec::Delta;
  track.rate = rate;
  track.channels = channels;
  const size_t c = static_cast<size_t>(channels);
  const size_t length = samples.size() / c;
  track.length = static_cast<uint32_t>(length);
  // Rounds up, so a last partial block still gets room: with 28 samples to a block, 29 per channel
  // take 2 groups.
  const size_t groups = (length + kDeltaBlockSamples - 1) / kDeltaBlockSamples;
  track.data.assign(groups * kDeltaBlockBytes * c, 0);
  for (size_t channel = 0; channel < c; ++channel) {
    int32_t predictor = 0;
    // Blocks are interleaved by channel: stereo output goes channel 0, channel 1, channel 0 and so
    // on, hence the stride of c blocks.
    EncodeDeltaChannel(samples.data() + channel, length, c, predictor,
                       track.data.data() + channel * kDeltaBlockBytes, kDeltaBlockBytes * c);
  }
  return track;
}

TPxTrackData MakeVorbisTrack(std::vector<uint8_t> stream, int32_t channels, uint32_t rate, uint32_t length) {
  TPxTrackData track;
  track.codec = TPxCodec::Vorbis;
  track.rate = rate;
  track.channels = channels;
  track.length = length;
  track.data = std::move(stream);
  return track;
}
