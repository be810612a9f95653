#pragma once
// A movie opened for playing. The engine asks for the picture due at a time
// and for the sound decoded so far; the decoder scales each video frame into
// the engine's picture, letterboxed on black, and converts the sound to the
// output format (48000 Hz, interleaved 16-bit stereo). One thread uses a
// decoder; the caller owns what the factories return.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace platform {

class TMovieDecoder {
public:
  virtual ~TMovieDecoder() = default;
  // Seconds; 0 when the container does not say.
  virtual double Duration() const = 0;
  // Draws the frame shown at `seconds` into out, width x height B, G, R, X
  // pixels. False once no frame is left (the end, or data that cannot be
  // decoded): the movie is over. True with out untouched when the frame has
  // not changed since the last call.
  virtual bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) = 0;
  // Moves the sound decoded since the last call to out (appended).
  virtual void TakeAudio(std::vector<int16_t>& out) = 0;
};

constexpr int32_t kMovieAudioRate = 48000;
constexpr int32_t kMovieAudioChannels = 2;

// A movie file through FFmpeg, whose module is loaded by the first call;
// null when the module or the file cannot be opened or the file has no
// video stream.
std::unique_ptr<TMovieDecoder> OpenFfmpegMovie(const std::filesystem::path& file);
// The headless twin: a movie of `frames` frames at 30 per second whose frame
// n is a flat grey of level n % 256, with silence, so automation and tests
// play movies without decoding one.
std::unique_ptr<TMovieDecoder> SyntheticMovie(int32_t frames);

}  // namespace platform
