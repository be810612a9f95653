#pragma once
// The movie's sound in a looping ring of the audio device. Decoded sound is
// written after the sound not yet played and never over it; what the play
// cursor has played is silenced at once, so a decoder that falls behind
// leaves a gap, never an echo of old sound. The sound still buffered tells
// the player where the cursor is in the movie.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audiodevice.h"
#include "platform/movie/moviedecoder.h"

class TMovieSoundRing {
public:
  // Two seconds of the movie's sound format.
  static constexpr uint32_t kBytes = platform::kMovieAudioRate * platform::kMovieAudioChannels * 2 * 2;

  // Null when the device makes no buffer.
  static std::unique_ptr<TMovieSoundRing> Create(platform::TAudioDevice& device);
  explicit TMovieSoundRing(std::unique_ptr<platform::TSoundBuffer> buffer);
  ~TMovieSoundRing();
  TMovieSoundRing(const TMovieSoundRing&) = delete;
  TMovieSoundRing& operator=(const TMovieSoundRing&) = delete;

  // Takes in what the play cursor has played since the last call and writes
  // waiting sound into the room that made.
  void Follow();
  // Adds interleaved samples after everything buffered; the ring starts
  // playing with its first sound.
  void Queue(const int16_t* samples, size_t count);
  // Seconds of sound added and not yet played.
  double Buffered() const;
  // Everything added has been played.
  bool Dry() const { return queued == 0 && waiting.empty(); }
  void SetVolume(int32_t volume);
  void Stop();

private:
  void WriteWaiting();

  std::unique_ptr<platform::TSoundBuffer> buffer;
  uint32_t size = 0;
  uint32_t writeOffset = 0;
  uint32_t lastCursor = 0;
  uint32_t queued = 0;           // bytes written and not yet played
  std::vector<int16_t> waiting;  // samples that found no room yet
  bool playing = false;
};
