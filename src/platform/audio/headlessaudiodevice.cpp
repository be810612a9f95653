/*
 * Forwards buffer creation and rendering to a mixer that advances only when Render is called.
 */
#include "platform/audio/headlessaudiodevice.h"

#include "platform/audio/mixer.h"

namespace platform {

// The mixer must be held by a shared_ptr, because its CreateBuffer calls shared_from_this.
// Render's 480 frames, for example, give 960 samples.
THeadlessAudioDevice::THeadlessAudioDevice()
    : mixer(std::make_shared<TMixer>(TAudioFormat{kOutputRate, kOutputChannels})) {}

TAudioFormat THeadlessAudioDevice::OutputFormat() const { return mixer->Output(); }

std::unique_ptr<TSoundBuffer> THeadlessAudioDevice::CreateBuffer(TAudioFormat format, uint32_t bytes) {
  return mixer->CreateBuffer(format, bytes);
}

std::vector<int16_t> THeadlessAudioDevice::Render(size_t frames) {
  std::vector<int16_t> out(frames * kOutputChannels);
  mixer->Mix(out.data(), frames);
  return out;
}

std::unique_ptr<TAudioDevice> CreateHeadlessAudioDevice() { return std::make_unique<THeadlessAudioDevice>(); }

}  // namespace platform
