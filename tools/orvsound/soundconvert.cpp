/*
 * Converts between WAV or Ogg Vorbis bytes and px sound files, working on memory only. Encoding
 * runs each input through EncodeTrack, which decodes it to a TWave, checks the format and builds
 * the track data; EncodePx then numbers the tracks, checks the loop start and has the file
 * written. Decoding goes the other way: the px file is parsed, one track is chosen and its samples
 * come back as a TWave. Failures leave as TToolError, and while encoding those about one input
 * carry its name.
 */
#include "orvsound/soundconvert.h"

#include <algorithm>
#include <cstring>

#include "common/toolbase.h"
#include "orvsound/vorbisencoder.h"
#include "sound/pxwriter.h"
#include "sound/trackdecoder.h"
#include "sound/vorbisdecoder.h"

using tools::TToolError;

namespace {

// The size test comes first because memcmp would read past a shorter buffer. Input without this
// mark is handed to ParseWave, which rejects what is not WAV.
bool IsOgg(const std::vector<uint8_t>& bytes) {
  return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

TWave DecodeOggInput(const TEncodeInput& input) {
  TWave wave;
  int32_t rate = 0;
  wave.samples = DecodeVorbis(input.bytes, wave.channels, rate);
  // The channel count starts at 0 in TWave, and a count still 0 after decoding is taken as
  // failure.
  if (wave.channels == 0) throw TToolError(input.name + ": not a readable Ogg Vorbis stream");
  wave.rate = static_cast<uint32_t>(rate);
  return wave;
}

// Applies to both input kinds after decoding. ParseWave limits the channels itself but lets any
// sample rate through, so the rate of a WAV file is checked only here.
void CheckFormat(const std::string& name, const TWave& wave) {
  if (wave.channels < 1 || wave.channels > kPxMaxChannels)
    throw TToolError(name + ": only mono and stereo are supported");
  if (wave.rate < kPxMinRate || wave.rate > kPxMaxRate) {
    throw TToolError(name + ": sample rate " + std::to_string(wave.rate) + " is out of range");
  }
}

TPxTrackData EncodeTrack(const TEncodeInput& input, const TEncodeOptions& options) {
  const bool ogg = IsOgg(input.bytes);
  // An explicit codec wins over the input kind: with none given, Ogg input selects Vorbis and WAV
  // selects Pcm.
  const TPxCodec codec = options.codec.value_or(ogg ? TPxCodec::Vorbis : TPxCodec::Pcm);
  TWave wave;
  try {
    // Ogg input is decoded even when its bytes are stored unchanged, because the track needs the
    // channel count, rate and length, and a broken stream is caught this way.
    wave = ogg ? DecodeOggInput(input) : ParseWave(input.bytes);
  } catch (const TToolError& e) {
    if (std::string(e.what()).starts_with(input.name)) throw;
    throw TToolError(input.name + ": " + e.what());
  }
  CheckFormat(input.name, wave);
  switch (codec) {
    case TPxCodec::Pcm:
      return MakePcmTrack(wave.samples, wave.channels, wave.rate);
    case TPxCodec::Delta:
      return MakeDeltaTrack(wave.samples, wave.channels, wave.rate);
    case TPxCodec::Vorbis:
      break;
  }
  // Length counts samples per channel: 88200 interleaved stereo values give 44100. CheckFormat has
  // already ruled out a zero divisor.
  const auto length = static_cast<uint32_t>(wave.samples.size() / static_cast<size_t>(wave.channels));
  // Ogg bytes are copied rather than encoded again, also when vorbis was asked for by name, so no
  // quality is lost.
  std::vector<uint8_t> stream = ogg ? input.bytes : EncodeVorbis(wave.samples, wave.channels, wave.rate);
  return MakeVorbisTrack(std::move(stream), wave.channels, wave.rate, length);
}

}  // namespace

TPxCodec ParseCodec(const std::string& name) {
  if (name == "pcm") return TPxCodec::Pcm;
  if (name == "delta") return TPxCodec::Delta;
  if (name == "vorbis") return TPxCodec::Vorbis;
  throw TToolError("unknown codec \"" + name + "\" (pcm, delta or vorbis)");
}

std::vector<uint8_t> EncodePx(const std::vector<TEncodeInput>& inputs, const TEncodeOptions& options) {
  if (inputs.empty()) throw TToolError("no input files");
  std::vector<TPxTrackData> tracks;
  for (const TEncodeInput& input : inputs) {
    tracks.push_back(EncodeTrack(input, options));
    // The track is already in the list, hence the minus one: with firstTrack 5, three inputs
    // become 5, 6 and 7.
    tracks.back().number = options.firstTrack + static_cast<uint32_t>(tracks.size() - 1);
  }
  // The start must lie inside the last track: for a length of 1000, 999 passes and 1000 fails. An
  // empty track accepts no loop start, not even 0.
  if (options.loopStart && *options.loopStart >= tracks.back().length) {
    throw TToolError("loop start " + std::to_string(*options.loopStart) +
                     " is not before the end of the sound (" + std::to_string(tracks.back().length) +
                     " samples)");
  }
  return WritePx(tracks, options.loopStart);
}

TWave DecodePx(const std::vector<uint8_t>& px, std::optional<uint32_t> number) {
  TMemorySoundSource source(px);
  const std::optional<TPxFile> file = ParsePx(source);
  if (!file) throw TToolError("not a valid px sound file");
  const TPxTrack* track = &file->tracks.back();
  if (number) {
    // The search goes by the number stored in the track, not its position; if a number occurs
    // twice, the first one is used.
    auto found = std::find_if(file->tracks.begin(), file->tracks.end(),
                              [&](const TPxTrack& t) { return t.number == *number; });
    if (found == file->tracks.end()) throw TToolError("no track " + std::to_string(*number) + " in the file");
    track = &*found;
  }
  TWave wave;
  wave.channels = track->channels;
  wave.rate = track->rate;
  wave.samples = DecodeTrack(px, *track);
  // No samples means failure only if the track claims a length; a track of length 0 gives an empty
  // wave.
  if (wave.samples.empty() && track->length > 0)
    throw TToolError("track " + std::to_string(track->number) + " does not decode");
  return wave;
}
