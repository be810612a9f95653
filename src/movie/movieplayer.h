#pragma once
// Plays one movie into the renderer and the mixer. The game runs the player
// once per frame: each run moves the movie's clock on by one frame, puts the
// picture due at that time into an image slot the draw list shows over the
// whole screen, and queues the sound decoded so far in a ring buffer of the
// audio device. The player exists only while its movie plays.
#include <cstdint>
#include <memory>

#include "graphics/pixelplane.h"
#include "platform/audio/audiodevice.h"
#include "platform/movie/moviedecoder.h"

class VOveruv;

class TMoviePlayer {
public:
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
  double Position() const;
  double Duration() const { return decoder->Duration(); }
  // Hundredths of a decibel, as the sound buffers take them.
  void SetVolume(int32_t volume);
  // The current picture in the frame's draw list.
  void Draw();

private:
  void QueueSound();

  std::unique_ptr<platform::TMovieDecoder> decoder;
  VOveruv* renderer;
  std::unique_ptr<platform::TSoundBuffer> sound;
  TPixelPlane picture;
  int32_t slot = -1;
  int32_t revision = 0;
  int64_t frames = 0;
  uint32_t writeOffset = 0;
  bool soundStarted = false;
  bool running = true;
};

// The movie volume in hundredths of a decibel from the settings' steps
// (0 loudest … 5): the movie steps go down to -22.5 dB, not to silence;
// switched off, it is silent.
int32_t MovieVolume(bool soundEnable, bool movieSoundEnable, int32_t soundVolume, int32_t movieVolume);
