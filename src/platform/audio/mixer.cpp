/*
 * Creates sound buffers and sums the attached ones into 16-bit stereo. Mix holds the lock
 * throughout, so once Detach returns, the mixer no longer uses that buffer's raw pointer.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/mixerbuffer.h"

namespace platform {

TMixer::TMixer(TAudioFormat outputFormat) : output(outputFormat) {}

std::unique_ptr<TSoundBuffer> TMixer::CreateBuffer(TAudioFormat format, uint32_t bytes) {
  if (format.channels < 1 || format.channels > 2) return nullptr;
  if (format.rate < kMinBufferRate || format.rate > kMaxBufferRate) return nullptr;
  // A partial frame at the end is dropped: 10 bytes of 16-bit stereo make 2 frames.
  const size_t frames = bytes / static_cast<uint32_t>(format.BlockAlign());
  if (frames == 0) return nullptr;
  if (format.rate != output.rate) {
    std::lock_guard guard(lock);
    auto& group = groups[format.rate];
    if (!group) group = std::make_unique<TRateGroup>(format.rate, output.rate);
    if (!group->Valid()) return nullptr;
  }
  auto samples = std::make_shared<std::vector<int16_t>>(frames * static_cast<size_t>(format.channels), 0);
  return std::make_unique<TMixerBuffer>(shared_from_this(), format, std::move(samples));
}

void TMixer::Attach(TMixerBuffer* buffer) {
  std::lock_guard guard(lock);
  buffers.push_back(buffer);
}

void TMixer::Detach(TMixerBuffer* buffer) {
  std::lock_guard guard(lock);
  buffers.erase(std::remove(buffers.begin(), buffers.end(), buffer), buffers.end());
}

void TMixer::Mix(int16_t* out, size_t frames) {
  constexpr float kFullScale = 32768.0f;
  std::lock_guard guard(lock);
  sum.assign(frames * 2, 0.0f);
  for (TMixerBuffer* buffer : buffers) {
    if (buffer->Format().rate == output.rate) buffer->MixInto(sum.data(), frames);
  }
  // Buffers at the output rate were added directly above; each group receives the whole list for
  // the other rates.
  for (auto& [rate, group] : groups) group->MixInto(sum.data(), frames, buffers);
  for (size_t i = 0; i < frames * 2; ++i) {
    const float scaled = std::nearbyint(sum[i] * kFullScale);
    // Sums can exceed full scale: two samples of 0.75 scale to 49152 and are clamped to 32767,
    // where a bare cast would be undefined.
    out[i] = static_cast<int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
  }
}

}  // namespace platform
