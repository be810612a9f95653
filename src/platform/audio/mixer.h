#pragma once
// The mixer shared by the SDL and the headless audio devices: it owns the
// list of sound buffers and turns them into interleaved 16-bit output.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/audiodevice.h"
#include "platform/audio/rategroup.h"

namespace platform {

class TMixerBuffer;

class TMixer : public std::enable_shared_from_this<TMixer> {
public:
  // The output format must be stereo.
  explicit TMixer(TAudioFormat output);
  TAudioFormat Output() const { return output; }
  std::unique_ptr<TSoundBuffer> CreateBuffer(TAudioFormat format, uint32_t bytes);
  // Renders frames of output into out (frames × 2 samples). Called by the
  // device's output thread, or by the owner of a headless device.
  void Mix(int16_t* out, size_t frames);

private:
  friend class TMixerBuffer;
  void Attach(TMixerBuffer* buffer);
  void Detach(TMixerBuffer* buffer);

  TAudioFormat output;
  // Guards every buffer's state and the list.
  std::mutex lock;
  std::vector<TMixerBuffer*> buffers;
  // One resampling group per buffer rate other than the output's.
  std::map<int32_t, std::unique_ptr<TRateGroup>> groups;
  std::vector<float> sum;
};

// Rates the mixer accepts for a buffer.
constexpr int32_t kMinBufferRate = 1000;
constexpr int32_t kMaxBufferRate = 192000;

}  // namespace platform
