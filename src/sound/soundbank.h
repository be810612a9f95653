#pragma once
// A static sound bank: the tracks of one sound file decoded into device
// buffers, played on a few voices so a short sound can overlap itself.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audiodevice.h"
#include "sound/pxfile.h"

class TSoundBank {
public:
  static constexpr int32_t kVoices = 4;

  // Decodes every track of the file (a track whose data does not decode is
  // left out); false, with an empty bank, when the file does not parse or
  // the device refuses a buffer.
  bool Load(platform::TAudioDevice& device, const std::vector<uint8_t>& file);
  // Starts the track whose number matches in its low 16 bits, at a volume in
  // hundredths of a decibel. When every voice already plays that track the
  // oldest of them is cut; when every voice is busy otherwise, the sound is
  // dropped and false returned.
  bool Play(int32_t track, int32_t volume, bool& deviceFailed);
  void Stop();
  int32_t TrackCount() const { return static_cast<int32_t>(tracks.size()); }
  // Voices playing now.
  int32_t Playing() const;

private:
  struct TTrack {
    uint32_t number = 0;
    std::unique_ptr<platform::TSoundBuffer> buffer;
  };
  struct TVoice {
    std::unique_ptr<platform::TSoundBuffer> buffer;
    int32_t track = -1;
    uint64_t sequence = 0;
    bool Busy() const { return buffer && buffer->IsPlaying(); }
  };

  std::vector<TTrack> tracks;
  TVoice voices[kVoices];
  uint64_t nextSequence = 0;
};
