#include "platform/audio/rategroup.h"

#include <speex/speex_resampler.h>

#include <algorithm>

#include "platform/audio/mixerbuffer.h"

namespace platform {

namespace {

// Source frames mixed per refill: the granularity at which the group's
// buffers move their cursors and raise their notifications.
constexpr size_t kChunkFrames = 256;
// Speex's windowed-sinc resampler at quality 3: the audible band passes
// within a fraction of a decibel and images stay far below the 16-bit
// output's noise, at a fraction of a full sinc converter's cost.
constexpr int kResamplerQuality = 3;

}  // namespace

TRateGroup::TRateGroup(int32_t sourceRate, int32_t outputRate) : rate(sourceRate) {
  int error = 0;
  resampler = speex_resampler_init(2, static_cast<spx_uint32_t>(sourceRate),
                                   static_cast<spx_uint32_t>(outputRate), kResamplerQuality, &error);
  Reset();
}

TRateGroup::~TRateGroup() {
  if (resampler) speex_resampler_destroy(resampler);
}

void TRateGroup::Reset() {
  pendingFrames = 0;
  pendingOffset = 0;
  if (!resampler) return;
  speex_resampler_reset_mem(resampler);
  // Without the filter's leading zeros a sound starts when it is played,
  // as it does at the output rate.
  speex_resampler_skip_zeros(resampler);
}

bool TRateGroup::Refill(const std::vector<TMixerBuffer*>& buffers) {
  pending.assign(kChunkFrames * 2, 0.0f);
  bool any = false;
  for (TMixerBuffer* buffer : buffers) {
    if (buffer->Format().rate != rate || !buffer->PlayingNow()) continue;
    buffer->MixInto(pending.data(), kChunkFrames);
    any = true;
  }
  pendingFrames = any ? kChunkFrames : 0;
  pendingOffset = 0;
  return any;
}

void TRateGroup::MixInto(float* sum, size_t frames, const std::vector<TMixerBuffer*>& buffers) {
  if (!resampler) return;
  resampled.resize(frames * 2);
  size_t done = 0;
  while (done < frames) {
    if (pendingOffset == pendingFrames && !Refill(buffers)) {
      Reset();
      break;
    }
    auto taken = static_cast<spx_uint32_t>(pendingFrames - pendingOffset);
    auto made = static_cast<spx_uint32_t>(frames - done);
    speex_resampler_process_interleaved_float(resampler, pending.data() + pendingOffset * 2, &taken,
                                              resampled.data() + done * 2, &made);
    if (taken == 0 && made == 0) break;
    pendingOffset += taken;
    done += made;
  }
  for (size_t i = 0; i < done * 2; ++i) sum[i] += resampled[i];
}

}  // namespace platform
