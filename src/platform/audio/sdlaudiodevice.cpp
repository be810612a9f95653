// The output device on SDL: one audio device at 48000 Hz, 16-bit stereo,
// whose callback runs the mixer.
#include <SDL.h>

#include <cstdio>

#include "platform/audio/headlessaudiodevice.h"
#include "platform/audio/mixer.h"

namespace platform {

namespace {

// At 48000 Hz this is about 21 ms of sound per callback.
constexpr Uint16 kCallbackFrames = 1024;

class TSdlAudioDevice : public TAudioDevice {
public:
  TSdlAudioDevice() : mixer(std::make_shared<TMixer>(TAudioFormat{kOutputRate, kOutputChannels})) {}
  ~TSdlAudioDevice() override {
    // Closing the device ends the callbacks before the mixer member is released. The flags let
    // this also clean up after an Open that failed halfway.
    if (device != 0) SDL_CloseAudioDevice(device);
    if (initialised) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  TSdlAudioDevice(const TSdlAudioDevice&) = delete;
  TSdlAudioDevice& operator=(const TSdlAudioDevice&) = delete;

  bool Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return Fail("cannot start SDL audio");
    initialised = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's dummy driver plays nothing, so it counts as having no device, without a message.
    if (driver == nullptr || SDL_strcmp(driver, "dummy") == 0) return false;
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    // Native byte order, so the callback can treat the stream as int16_t.
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kOutputChannels;
    wanted.samples = kCallbackFrames;
    wanted.callback = &TSdlAudioDevice::Callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // Allowing no changes makes SDL convert to the hardware's format itself, so the mixer's output
    // format holds whatever the hardware uses.
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) return Fail("cannot open the audio device");
    // SDL opens devices paused; callbacks start here.
    SDL_PauseAudioDevice(device, 0);
    return true;
  }

  TAudioFormat OutputFormat() const override { return mixer->Output(); }
  std::unique_ptr<TSoundBuffer> CreateBuffer(TAudioFormat format, uint32_t bytes) override {
    return mixer->CreateBuffer(format, bytes);
  }

private:
  static bool Fail(const char* what) {
    std::fprintf(stderr, "orv: %s: %s; playing without sound\n", what, SDL_GetError());
    return false;
  }
  static void Callback(void* self, Uint8* stream, int length) {
    auto* device = static_cast<TSdlAudioDevice*>(self);
    // SDL gives the length in bytes: 4096 bytes of 16-bit stereo are 1024 frames.
    device->mixer->Mix(reinterpret_cast<int16_t*>(stream),
                       static_cast<size_t>(length) / (kOutputChannels * sizeof(int16_t)));
  }

  // Shared because each TMixerBuffer holds its mixer too and may outlive the device.
  std::shared_ptr<TMixer> mixer;
  SDL_AudioDeviceID device = 0;
  bool initialised = false;
};

}  // namespace

std::unique_ptr<TAudioDevice> CreateSdlAudioDevice() {
  auto device = std::make_unique<TSdlAudioDevice>();
  if (!device->Open()) return nullptr;
  return device;
}

}  // namespace platform
