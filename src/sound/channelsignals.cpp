/*
 * Passes events from signalling threads to the two workers as bit sets under one mutex; workers
 * and WaitIdle callers sleep on one condition variable, so notifications wake them all.
 */
#include "sound/channelsignals.h"

void TChannelSignals::Signal(TWorker worker, int index) {
  {
    std::lock_guard guard(lock);
    Of(worker).pending |= uint64_t{1} << index;
  }
  changed.notify_all();
}

uint64_t TChannelSignals::Wait(TWorker worker) {
  std::unique_lock guard(lock);
  TState& state = Of(worker);
  // Coming back for more marks the previous set as handled, which may be what WaitIdle is waiting
  // for.
  state.busy = false;
  changed.notify_all();
  changed.wait(guard, [&] { return quit || state.pending != 0; });
  if (quit) return 0;
  const uint64_t signalled = state.pending;
  state.pending = 0;
  state.busy = true;
  return signalled;
}

void TChannelSignals::Reset(TWorker worker) {
  std::lock_guard guard(lock);
  Of(worker).pending = 0;
}

void TChannelSignals::Quit() {
  {
    std::lock_guard guard(lock);
    quit = true;
  }
  changed.notify_all();
}

void TChannelSignals::WaitIdle() {
  std::unique_lock guard(lock);
  changed.wait(guard, [&] {
    return quit || (playback.pending == 0 && reader.pending == 0 && !playback.busy && !reader.busy);
  });
}
