#pragma once
// What the sound system needs from around it, injected so tests can run it
// on a clock they control and on sound files held in memory.
#include <cstdint>
#include <functional>
#include <memory>

#include "qelib/tstring.h"
#include "sound/soundsource.h"

struct TSoundServices {
  // Milliseconds of a monotonic clock (level meters, positions).
  std::function<uint32_t()> clock;
  // Opens the file a Play request names; null when it cannot be opened.
  std::function<std::unique_ptr<TSoundSource>(const qelib::TString& path)> open;
  // Total microseconds of the four calibration writes (see TSoundSystem);
  // unset measures them on the device.
  std::function<int64_t()> measureWrites;
  // Told once when a call on the audio device fails; sound stops for the
  // rest of the run.
  std::function<void(const char* what)> report;
};

// The defaults: a steady clock, files opened from the file system, the
// calibration measured, failures written to stderr.
TSoundServices DefaultSoundServices();
