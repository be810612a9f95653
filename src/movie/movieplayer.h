#pragma once
// Plays one movie into the renderer and the mixer. The game runs the player
// once per frame: each run moves the movie's clock on, puts the picture due
// at that time into an image slot the draw list shows over the whole screen,
// and queues the sound decoded ahead of the clock in a ring of the audio
// device. While the movie's sound plays, the clock is the sound's play
// position, so the picture follows what is heard however the frames are
// paced; a movie without sound (or past its sound's end) counts frames at 30
// a second. A movie without a picture plays its sound over the game's
// picture. The player exists only while its movie plays.
#include <cstdint>
#include <memory>
#include <vector>

#include "graphics/pixelplane.h"
#include "movie/moviesoundring.h"
#include "platform/audio/audiodevice.h"
#include "platform/movie/moviedecoder.h"

class VOveruv;

class TMoviePlayer {
public:
  // The sound is decoded this far ahead of the clock.
  static constexpr double kSoundLead = 0.5;

  // renderer and audio may be null (nothing drawn, nothing heard).
  TMoviePlayer(std::unique_ptr<platform::TMovieDecoder> decoder, VOveruv* renderer,
               platform::TAudioDevice* audio);
  ~TMoviePlayer();
  TMoviePlayer(const TMoviePlayer&) = delete;
  TMoviePlayer& operator=(const TMoviePlayer&) = delete;

  // One frame of the movie; false once it has ended (or stopped).
  bool Run();
  // Ends the movie: the sound stops and the picture goes.
  void Stop();
  bool Running() const { return running; }
  // Seconds into the movie of the picture shown.
  double Position() const { return clock; }
  double Duration() const { return decoder->Duration(); }
  // Hundredths of a decibel, as the sound buffers take them.
  void SetVolume(int32_t volume);
  // The current picture in the frame's draw list (nothing for a movie
  // without a picture).
  void Draw();

private:
  void AdvanceClock();
  bool ShowPicture();
  void QueueSound();
  // All of the sound has been heard (or, without a device, its time is
  // past).
  bool SoundFinished() const;
  double SoundTime() const;

  std::unique_ptr<platform::TMovieDecoder> decoder;
  VOveruv* renderer;
  std::unique_ptr<TMovieSoundRing> sound;
  TPixelPlane picture;
  int32_t slot = -1;
  int32_t revision = 0;
  double clock = 0.0;
  bool started = false;
  // Sample frames of sound taken from the decoder, and whether it has more.
  int64_t soundFrames = 0;
  bool soundOver = false;
  std::vector<int16_t> samples;
  bool running = true;
};

// The movie volume in hundredths of a decibel from the settings' steps
// (0 loudest … 5): the movie steps go down to -22.5 dB, not to silence;
// switched off, it is silent.
int32_t MovieVolume(bool soundEnable, bool movieSoundEnable, int32_t soundVolume, int32_t movieVolume);
