#pragma once
// A one-line progress counter on stderr, shown only when stderr is a
// terminal and only for runs that last long enough to need it.
#include <chrono>
#include <cstddef>
#include <string>

namespace orvpack {

class TProgress {
public:
  explicit TProgress(std::string verb);
  ~TProgress();
  TProgress(const TProgress&) = delete;
  TProgress& operator=(const TProgress&) = delete;
  void Update(size_t done, size_t total);

private:
  std::string verb;
  bool terminal;
  bool shown = false;
  std::chrono::steady_clock::time_point start;
  std::chrono::steady_clock::time_point last;
};

}  // namespace orvpack
