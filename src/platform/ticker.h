#pragma once
// The 50 ms window timer: both platforms ask it, when their queue is empty,
// whether a timer message is due.
#include <cstdint>

namespace platform {

constexpr uint32_t kTimerPeriodMs = 50;

class TTicker {
public:
  // True once per elapsed period; a long stall yields one tick, not a burst.
  bool Due(uint32_t now) {
    if (!started) {
      started = true;
      last = now;
      return false;
    }
    if (now - last < kTimerPeriodMs) return false;
    last = now;
    return true;
  }

private:
  bool started = false;
  uint32_t last = 0;
};

}  // namespace platform
