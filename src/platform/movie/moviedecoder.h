#pragma once
// A movie opened for playing. The engine asks for the picture due at a time
// and for the sound up to a time; the decoder scales each video frame into
// the engine's picture, letterboxed on black, and converts the sound to the
// output format (48000 Hz, interleaved 16-bit stereo). A movie has a picture,
// a sound, or both. One thread uses a decoder; the caller owns what the
// factories return.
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
  // The movie has a picture stream; without one it is sound only.
  virtual bool HasVideo() const = 0;
  // The movie has a sound stream the decoder can convert.
  virtual bool HasAudio() const = 0;
  // Draws the frame shown at `seconds` into out, width x height B, G, R, X
  // pixels. False once no frame is left (the end, data that cannot be
  // decoded, or no picture stream): the picture is over. True with out
  // untouched when the frame has not changed since the last call.
  virtual bool VideoAt(double seconds, uint32_t* out, int32_t width, int32_t height) = 0;
  // Decodes the sound until at least `seconds` of it (from the movie's
  // start) are decoded, or it ends, and moves what was decoded since the last
  // call to out (appended). False once the sound has ended and all of it was
  // handed out (at once for a movie without sound).
  virtual bool TakeAudio(double seconds, std::vector<int16_t>& out) = 0;
};

constexpr int32_t kMovieAudioRate = 48000;
constexpr int32_t kMovieAudioChannels = 2;

// A movie file through FFmpeg, whose module is loaded by the first call;
// null when the module or the file cannot be opened or the file has neither
// a picture nor a sound stream it can decode.
std::unique_ptr<TMovieDecoder> OpenFfmpegMovie(const std::filesystem::path& file);
// The headless twin: a movie of `frames` frames at 30 per second whose frame
// n is a flat grey of level n % 256, without sound, so automation and tests
// play movies without decoding one.
std::unique_ptr<TMovieDecoder> SyntheticMovie(int32_t frames);

}  // namespace platform
