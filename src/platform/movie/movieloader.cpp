// Opens movies through the FFmpeg module, which is loaded the first time a
// movie is opened: linked into the program, FFmpeg and the libraries it
// needs would be mapped and relocated at every start, movie or not.
#include <dlfcn.h>
#include <unistd.h>

#include <string>
#include <system_error>

#include "platform/movie/moviedecoder.h"

namespace platform {
namespace {

using TOpenMovie = TMovieDecoder* (*)(const char* file);

// Beside the program first, then in the installed program's library folder,
// then where the build put it.
void* LoadModule() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path folder = program.parent_path();
    for (const std::filesystem::path& candidate :
         {folder / ORV_MOVIE_MODULE_NAME, folder / ORV_MOVIE_FOLDER_FROM_PROGRAM / ORV_MOVIE_MODULE_NAME}) {
      if (void* module = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    }
  }
  return dlopen(ORV_MOVIE_MODULE, RTLD_NOW | RTLD_LOCAL);
}

// The module stays loaded for the rest of the process: the decoders it made
// run its code.
TOpenMovie OpenFunction() {
  static const TOpenMovie open = [] {
    void* module = LoadModule();
    return module ? reinterpret_cast<TOpenMovie>(dlsym(module, "OrvOpenFfmpegMovie")) : nullptr;
  }();
  return open;
}

}  // namespace

std::unique_ptr<TMovieDecoder> OpenFfmpegMovie(const std::filesystem::path& file) {
  const TOpenMovie open = OpenFunction();
  return std::unique_ptr<TMovieDecoder>(open ? open(file.c_str()) : nullptr);
}

}  // namespace platform
