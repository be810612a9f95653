#pragma once
// The sound buffers of one sample rate other than the output's: they are
// mixed together at their own rate and the stereo sum is resampled once,
// rather than each buffer through a resampler of its own. Resampling is
// linear, so the result is the same up to where within one source frame a
// buffer starts; nine music and effect streams cost one resampler.
#include <cstddef>
#include <cstdint>
#include <vector>

struct SpeexResamplerState_;

namespace platform {

class TMixerBuffer;

class TRateGroup {
public:
  TRateGroup(int32_t rate, int32_t outputRate);
  ~TRateGroup();
  TRateGroup(const TRateGroup&) = delete;
  TRateGroup& operator=(const TRateGroup&) = delete;

  // False when the resampler could not be made.
  bool Valid() const { return resampler != nullptr; }
  // Mixing thread, mixer lock held: adds frames of stereo output made from
  // the playing buffers of this group's rate (the others in the list are
  // skipped) to sum.
  void MixInto(float* sum, size_t frames, const std::vector<TMixerBuffer*>& buffers);

private:
  // Mixes the next chunk of source frames; false when no buffer of the
  // group plays.
  bool Refill(const std::vector<TMixerBuffer*>& buffers);
  // Forgets the resampler's history and any source frames not yet taken.
  void Reset();

  int32_t rate;
  SpeexResamplerState_* resampler = nullptr;
  // Stereo source frames mixed at the group's rate, and how many of them
  // the resampler has taken.
  std::vector<float> pending;
  size_t pendingFrames = 0;
  size_t pendingOffset = 0;
  std::vector<float> resampled;
};

}  // namespace platform
