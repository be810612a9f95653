#pragma once
// The events of one stream channel's two worker threads: the playback
// thread waits for "segment i has been played", the reader thread for "read
// block i has been issued". The device's mixing thread signals segments, so
// this lock is a leaf: nobody calls out while holding it.
#include <condition_variable>
#include <cstdint>
#include <mutex>

class TChannelSignals {
public:
  enum class TWorker { Playback, Reader };

  void Signal(TWorker worker, int index);
  // Blocks until an event of the worker is signalled and returns the
  // signalled set, cleared; 0 once Quit was called.
  uint64_t Wait(TWorker worker);
  // Forgets the worker's pending events.
  void Reset(TWorker worker);
  void Quit();
  // Blocks until neither worker has a pending event or is handling one.
  void WaitIdle();

private:
  struct TState {
    uint64_t pending = 0;
    bool busy = false;
  };
  TState& Of(TWorker worker) { return worker == TWorker::Playback ? playback : reader; }

  std::mutex lock;
  std::condition_variable changed;
  TState playback;
  TState reader;
  bool quit = false;
};
