#pragma once
// Lets the library's threads sleep and wait in steps that end early when
// the library is unloaded, so no thread outlives the process's shut-down.
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace quartzwind {

class TStopSignal {
public:
  TStopSignal() : wake(eventfd(0, EFD_CLOEXEC)) {}
  ~TStopSignal() {
    if (wake >= 0) close(wake);
  }
  TStopSignal(const TStopSignal&) = delete;
  TStopSignal& operator=(const TStopSignal&) = delete;

  // A descriptor that becomes readable at the stop, for a thread that waits
  // in poll on other descriptors too; -1 when none could be made.
  int WakeDescriptor() const { return wake; }
  // False when the stop came first.
  bool SleepFor(std::chrono::milliseconds duration) {
    std::unique_lock<std::mutex> hold(lock);
    return !changed.wait_for(hold, duration, [this] { return stopped; });
  }
  bool Stopped() {
    std::lock_guard<std::mutex> hold(lock);
    return stopped;
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> hold(lock);
      stopped = true;
    }
    changed.notify_all();
    // One write of 1 cannot overflow the counter, so it does not fail.
    const uint64_t one = 1;
    if (wake >= 0) {
      [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
    }
  }

private:
  std::mutex lock;
  std::condition_variable changed;
  bool stopped = false;
  int wake;
};

}  // namespace quartzwind
