// Preloaded into the program by process_bench: the first time the program
// presents a frame, the monotonic time is written to the file named by
// ORV_BENCH_PRESENT_FILE and the process ends at once.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

struct SDL_Renderer;

extern "C" void SDL_RenderPresent(SDL_Renderer*) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (const char* path = std::getenv("ORV_BENCH_PRESENT_FILE")) {
    if (FILE* file = std::fopen(path, "w")) {
      std::fprintf(file, "%lld %ld\n", static_cast<long long>(now.tv_sec), now.tv_nsec);
      std::fclose(file);
    }
  }
  _exit(0);
}
