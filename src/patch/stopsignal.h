#pragma once
// Lets the library's threads sleep and wait in steps that end early when
// the library is unloaded, so no thread outlives the process's shut-down.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace quartzwind {

class TStopSignal {
public:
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
  }

private:
  std::mutex lock;
  std::condition_variable changed;
  bool stopped = false;
};

}  // namespace quartzwind
