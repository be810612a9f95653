#pragma once
// An audio device without output, for tests and automation: nothing plays
// until the owner asks for samples, then the mixer renders exactly what a
// player would hear.
#include <memory>
#include <vector>

#include "platform/audio/audiodevice.h"

namespace platform {

class TMixer;

class THeadlessAudioDevice : public TAudioDevice {
public:
  THeadlessAudioDevice();
  TAudioFormat OutputFormat() const override;
  std::unique_ptr<TSoundBuffer> CreateBuffer(TAudioFormat format, uint32_t bytes) override;
  // Mixes the next frames of output (interleaved stereo, 48000 Hz),
  // running the notifications they pass on this thread.
  std::vector<int16_t> Render(size_t frames);

private:
  std::shared_ptr<TMixer> mixer;
};

// The output format of both devices.
constexpr int32_t kOutputRate = 48000;
constexpr int32_t kOutputChannels = 2;

}  // namespace platform
