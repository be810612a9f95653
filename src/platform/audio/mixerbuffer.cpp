/*
 * Plays a ring of 16-bit samples into a stereo float sum. Callers fill the ring and set its state
 * under the mixer's lock; the mixing thread, already holding that lock, calls MixInto, which has
 * Pull convert samples and move the cursor before it applies volume and pan. Callers give offsets
 * and counts in bytes, while the cursor and notification points are kept in frames. Pull reports
 * the points it passes through Notify, so callbacks run on the mixing thread with the lock held.
 */
#include "platform/audio/mixerbuffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/mixer.h"

namespace platform {

namespace {

// Maps the 16-bit range to -1.0 up to just under 1.0.
constexpr float kSampleScale = 1.0f / 32768.0f;
constexpr double kHundredthsPerDecibel = 100.0;
constexpr double kDecibelsPerGainDecade = 20.0;

}  // namespace

// The gain is 10^(hundredths / 2000): -600 gives about 0.5 and -2000 gives 0.1. The bottom of the
// range is forced to exact silence, which the power alone would not reach.
float VolumeGain(int32_t hundredths) {
  if (hundredths <= kVolumeMin) return 0.0f;
  if (hundredths >= kVolumeMax) return 1.0f;
  return static_cast<float>(std::pow(10.0, hundredths / (kHundredthsPerDecibel * kDecibelsPerGainDecade)));
}

void PanGains(int32_t pan, float& left, float& right) {
  // Only the side away from the pan is attenuated. A pan of 600 gives left about 0.5 and right 1.
  left = pan > 0 ? VolumeGain(-pan) : 1.0f;
  right = pan < 0 ? VolumeGain(pan) : 1.0f;
}

TMixerBuffer::TMixerBuffer(std::shared_ptr<TMixer> owner, TAudioFormat bufferFormat,
                           std::shared_ptr<std::vector<int16_t>> data)
    : mixer(std::move(owner)), format(bufferFormat), samples(std::move(data)) {
  // The shared pointer keeps the mixer alive until the destructor has detached this buffer.
  mixer->Attach(this);
}

TMixerBuffer::~TMixerBuffer() { mixer->Detach(this); }

size_t TMixerBuffer::Frames() const { return samples->size() / static_cast<size_t>(format.channels); }

uint32_t TMixerBuffer::Size() const { return static_cast<uint32_t>(samples->size() * 2); }

bool TMixerBuffer::Write(uint32_t offset, const void* bytes, uint32_t count) {
  std::lock_guard guard(mixer->lock);
  const size_t align = static_cast<size_t>(format.BlockAlign());
  const size_t frames = Frames();
  size_t frame = (offset / align) % frames;
  size_t left = count / align;
  const auto* source = static_cast<const uint8_t*>(bytes);
  // Data that passes the end continues at frame 0: in a ring of 1000 frames, 250 frames written at
  // frame 900 go in as 100, then 150. Trailing bytes short of a whole frame are dropped.
  while (left > 0) {
    const size_t run = std::min(left, frames - frame);
    std::memcpy(samples->data() + frame * static_cast<size_t>(format.channels), source, run * align);
    source += run * align;
    left -= run;
    frame = 0;
  }
  return true;
}

bool TMixerBuffer::Clear(uint32_t offset, uint32_t count) {
  std::lock_guard guard(mixer->lock);
  const size_t channels = static_cast<size_t>(format.channels);
  const size_t frames = Frames();
  size_t frame = (offset / (channels * 2)) % frames;
  // Capped at one trip round the ring, since more would only zero the same samples again.
  size_t left = std::min<size_t>(count / (channels * 2), frames);
  while (left > 0) {
    const size_t run = std::min(left, frames - frame);
    std::fill_n(samples->data() + frame * channels, run * channels, int16_t{0});
    left -= run;
    frame = 0;
  }
  return true;
}

bool TMixerBuffer::Play(bool loop) {
  std::lock_guard guard(mixer->lock);
  looping = loop;
  playing = true;
  return true;
}

bool TMixerBuffer::Stop() {
  std::lock_guard guard(mixer->lock);
  playing = false;
  return true;
}

bool TMixerBuffer::IsPlaying() const {
  std::lock_guard guard(mixer->lock);
  return playing;
}

uint32_t TMixerBuffer::CurrentPosition() const {
  std::lock_guard guard(mixer->lock);
  return static_cast<uint32_t>(cursor * static_cast<size_t>(format.BlockAlign()));
}

bool TMixerBuffer::SetCurrentPosition(uint32_t offset) {
  std::lock_guard guard(mixer->lock);
  cursor = (offset / static_cast<uint32_t>(format.BlockAlign())) % Frames();
  return true;
}

bool TMixerBuffer::SetVolume(int32_t hundredths) {
  if (hundredths < kVolumeMin || hundredths > kVolumeMax) return false;
  std::lock_guard guard(mixer->lock);
  volume = hundredths;
  return true;
}

bool TMixerBuffer::SetPan(int32_t newPan) {
  if (newPan < kPanLeft || newPan > kPanRight) return false;
  std::lock_guard guard(mixer->lock);
  pan = newPan;
  return true;
}

bool TMixerBuffer::SetNotifications(std::vector<uint32_t> offsets, TNotify callback) {
  std::lock_guard guard(mixer->lock);
  notifyFrames.clear();
  for (uint32_t offset : offsets) {
    const size_t frame = offset / static_cast<uint32_t>(format.BlockAlign());
    if (frame >= Frames()) return false;
    notifyFrames.push_back(frame);
  }
  notify = std::move(callback);
  return true;
}

std::unique_ptr<TSoundBuffer> TMixerBuffer::Duplicate() {
  // Both buffers share the sample data, so a Write or Clear through either is heard in both.
  // Cursor, volume, pan and notifications start at their defaults.
  return std::make_unique<TMixerBuffer>(mixer, format, samples);
}

void TMixerBuffer::Notify(size_t fromFrame, size_t toFrame) {
  if (!notify) return;
  for (size_t i = 0; i < notifyFrames.size(); ++i) {
    // The range is half-open, so a point on the border of two runs fires once. The callback gets
    // the point's index in the list, not its frame.
    if (notifyFrames[i] >= fromFrame && notifyFrames[i] < toFrame) notify(i);
  }
}

size_t TMixerBuffer::Pull(float* out, size_t maxFrames) {
  const size_t channels = static_cast<size_t>(format.channels);
  const size_t frames = Frames();
  size_t done = 0;
  while (done < maxFrames && playing) {
    // A run stops at the end of the ring, so Notify gets a range that does not wrap. With 1000
    // frames, the cursor at 900 and 256 wanted, a looping buffer reads 100, then 156; a one-shot
    // reads 100 and stops with its cursor at 0.
    const size_t run = std::min(maxFrames - done, frames - cursor);
    const int16_t* source = samples->data() + cursor * channels;
    for (size_t i = 0; i < run * channels; ++i) out[done * channels + i] = source[i] * kSampleScale;
    const size_t from = cursor;
    cursor += run;
    done += run;
    Notify(from, cursor);
    if (cursor == frames) {
      cursor = 0;
      if (!looping) playing = false;
    }
  }
  return done;
}

void TMixerBuffer::MixInto(float* sum, size_t frames) {
  // A silent buffer is still rendered: its cursor and notifications must
  // move as if it were heard.
  if (!playing) return;
  const size_t channels = static_cast<size_t>(format.channels);
  // Zeroed first because Pull may stop short at the end of a one-shot sound; the remainder then
  // adds silence.
  converted.assign(frames * channels, 0.0f);
  Pull(converted.data(), frames);
  const float gain = VolumeGain(volume);
  float left = 0.0f;
  float right = 0.0f;
  PanGains(pan, left, right);
  left *= gain;
  right *= gain;
  for (size_t i = 0; i < frames; ++i) {
    const float l = converted[i * channels];
    // For mono this is the same sample as l, so both sides get it; for stereo it is the second of
    // the pair.
    const float r = converted[i * channels + channels - 1];
    sum[i * 2] += l * left;
    sum[i * 2 + 1] += r * right;
  }
}

}  // namespace platform
