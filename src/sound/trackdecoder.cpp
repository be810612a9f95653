/*
 * Decodes one track of a px file in a single pass, choosing the method by the track's codec; the
 * track has to describe a range inside the given bytes.
 */
#include "sound/trackdecoder.h"

#include <algorithm>

#include "sound/deltacodec.h"
#include "sound/vorbisdecoder.h"

std::vector<int16_t> DecodeTrack(const std::vector<uint8_t>& file, const TPxTrack& track) {
  const size_t c = static_cast<size_t>(track.channels);
  const uint8_t* data = file.data() + track.dataPosition;
  std::vector<int16_t> samples;
  switch (track.codec) {
    case TPxCodec::Pcm:
      samples.resize(track.length * c);
      for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(data[2 * i] | data[2 * i + 1] << 8);
      break;
    case TPxCodec::Delta: {
      // One predictor per channel, zero at the start of the track, just as when a sound is
      // streamed.
      std::vector<int32_t> predictors(c, 0);
      samples.resize(track.length * c);
      DecodeDelta(data, track.dataSize, 0, track.length, c, predictors.data(), samples.data());
      break;
    }
    case TPxCodec::Vorbis: {
      int32_t channels = 0;
      int32_t rate = 0;
      samples = DecodeVorbis(std::vector<uint8_t>(data, data + track.dataSize), channels, rate);
      if (channels != track.channels) return {};
      // Cuts a stream that runs past the track's length, but never pads a short one.
      samples.resize(std::min(samples.size(), track.length * c));
      break;
    }
  }
  return samples;
}
