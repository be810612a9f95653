#pragma once
// A sound system on the headless device, with its files in memory and a
// clock the test moves, rendering what a player would hear.
#include <map>
#include <memory>

#include "platform/audio/headlessaudiodevice.h"
#include "sound/soundsystem.h"

namespace soundtest {

// Render steps small enough that each one passes at most one segment end.
constexpr size_t kRenderChunk = 960;

struct TSoundHarness {
  explicit TSoundHarness(int64_t writeMicros = 1000) {
    TSoundServices services;
    services.clock = [this] { return now; };
    services.open = [this](const qelib::TString& path) -> std::unique_ptr<TSoundSource> {
      auto found = files.find(path);
      if (found == files.end()) return nullptr;
      return std::make_unique<TMemorySoundSource>(found->second);
    };
    services.measureWrites = [writeMicros] { return writeMicros; };
    services.report = [this](const char*) { ++reports; };
    system = std::make_unique<TSoundSystem>(&device, services);
    system->Open(11, 9, 1);
  }
  ~TSoundHarness() { system->Close(); }

  // Renders frames of output, letting the workers catch up after every
  // chunk the way a real device's period gives them time.
  std::vector<int16_t> Render(size_t frames) {
    system->WaitIdle();
    std::vector<int16_t> out;
    while (frames > 0) {
      const size_t n = std::min(frames, kRenderChunk);
      const std::vector<int16_t> part = device.Render(n);
      out.insert(out.end(), part.begin(), part.end());
      frames -= n;
      system->WaitIdle();
    }
    return out;
  }

  platform::THeadlessAudioDevice device;
  std::map<qelib::TString, std::vector<uint8_t>> files;
  uint32_t now = 0;
  int reports = 0;
  std::unique_ptr<TSoundSystem> system;
};

}  // namespace soundtest
