/*
 * Decodes the tracks of a sound file into device buffers and plays them through duplicates held by
 * a fixed set of voices. Load fills the track list; Play picks a track, finds an idle voice and
 * starts a duplicate there. Voices refer to tracks by index, so both are reset together.
 */
#include "sound/soundbank.h"

#include <algorithm>

#include "sound/pxfile.h"
#include "sound/trackdecoder.h"

namespace {

constexpr uint32_t kTrackNumberMask = 0xFFFF;

}  // namespace

bool TSoundBank::Load(platform::TAudioDevice& device, const std::vector<uint8_t>& file) {
  Stop();
  for (TVoice& voice : voices) voice = {};
  tracks.clear();
  TMemorySoundSource source(file);
  const std::optional<TPxFile> parsed = ParsePx(source);
  if (!parsed) return false;
  for (const TPxTrack& track : parsed->tracks) {
    const std::vector<int16_t> samples = DecodeTrack(file, track);
    // A skipped track shifts the later ones, so an index into tracks is not the track's position
    // in the file.
    if (samples.empty()) continue;
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    TTrack loaded{track.number,
                  device.CreateBuffer({static_cast<int32_t>(track.rate), track.channels}, bytes)};
    if (!loaded.buffer || !loaded.buffer->Write(0, samples.data(), bytes)) {
      tracks.clear();
      return false;
    }
    tracks.push_back(std::move(loaded));
  }
  return true;
}

int32_t TSoundBank::Playing() const {
  return static_cast<int32_t>(
      std::count_if(std::begin(voices), std::end(voices), [](const TVoice& v) { return v.Busy(); }));
}

bool TSoundBank::Play(int32_t number, int32_t volume, bool& deviceFailed) {
  const auto found = std::find_if(tracks.begin(), tracks.end(), [&](const TTrack& t) {
    // 0x10003 and 3 name the same track; if several match, the first loaded wins.
    return (t.number & kTrackNumberMask) == (static_cast<uint32_t>(number) & kTrackNumberMask);
  });
  if (found == tracks.end()) return false;
  const int32_t index = static_cast<int32_t>(found - tracks.begin());
  TVoice* oldest = nullptr;
  int32_t sameTrack = 0;
  for (TVoice& voice : voices) {
    if (!voice.Busy() || voice.track != index) continue;
    ++sameTrack;
    if (!oldest || voice.sequence < oldest->sequence) oldest = &voice;
  }
  // Cutting the oldest frees its voice for the idle search below.
  if (sameTrack >= kVoices && oldest) deviceFailed |= !oldest->buffer->Stop();
  TVoice* idle =
      std::find_if(std::begin(voices), std::end(voices), [](const TVoice& v) { return !v.Busy(); });
  if (idle == std::end(voices)) return false;
  idle->buffer = found->buffer->Duplicate();
  idle->track = index;
  idle->sequence = nextSequence++;
  // Volume is set before starting, so the sound does not begin at another level. deviceFailed
  // tells the caller this was a device error and not a dropped sound.
  if (!idle->buffer || !idle->buffer->SetVolume(volume) || !idle->buffer->Play(false)) {
    deviceFailed = true;
    return false;
  }
  return true;
}

void TSoundBank::Stop() {
  for (TVoice& voice : voices) {
    if (voice.buffer) voice.buffer->Stop();
  }
}
