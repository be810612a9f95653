/*
 * Redraws one counter line in place on stderr at a limited rate and erases it on destruction, so
 * the object should live as long as the loop that calls Update.
 */
#include "orvpack/progress.h"

#include <unistd.h>

#include <cstdio>

namespace orvpack {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kQuiet = std::chrono::milliseconds(500);  // runs shorter than this show nothing
constexpr auto kRefresh = std::chrono::milliseconds(100);

}  // namespace

TProgress::TProgress(std::string verb)
    : verb(std::move(verb)), terminal(isatty(fileno(stderr)) != 0), start(Clock::now()), last(start) {}

TProgress::~TProgress() {
  if (shown) std::fprintf(stderr, "\r\033[K");
}

void TProgress::Update(size_t done, size_t total) {
  if (!terminal) return;
  const auto now = Clock::now();
  // The first draw waits only for kQuiet; the refresh limit applies once shown is set.
  if (now - start < kQuiet || (shown && now - last < kRefresh)) return;
  last = now;
  shown = true;
  std::fprintf(stderr, "\r%s %zu/%zu", verb.c_str(), done, total);
  std::fflush(stderr);
}

}  // namespace orvpack
