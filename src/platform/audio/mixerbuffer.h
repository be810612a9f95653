#pragma once
// One sound buffer of the mixer: a ring of samples with a play cursor at the
// buffer's own rate (the mixer resamples buffers of other rates in groups).
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/audiodevice.h"

namespace platform {

class TMixer;

class TMixerBuffer : public TSoundBuffer {
public:
  TMixerBuffer(std::shared_ptr<TMixer> mixer, TAudioFormat format,
               std::shared_ptr<std::vector<int16_t>> samples);
  ~TMixerBuffer() override;
  TMixerBuffer(const TMixerBuffer&) = delete;
  TMixerBuffer& operator=(const TMixerBuffer&) = delete;

  TAudioFormat Format() const override { return format; }
  uint32_t Size() const override;
  bool Write(uint32_t offset, const void* bytes, uint32_t count) override;
  bool Clear(uint32_t offset, uint32_t count) override;
  bool Play(bool looping) override;
  bool Stop() override;
  bool IsPlaying() const override;
  uint32_t CurrentPosition() const override;
  bool SetCurrentPosition(uint32_t offset) override;
  bool SetVolume(int32_t hundredthsOfDecibel) override;
  bool SetPan(int32_t pan) override;
  bool SetNotifications(std::vector<uint32_t> offsets, TNotify notify) override;
  std::unique_ptr<TSoundBuffer> Duplicate() override;

  // Mixing thread, mixer lock held: whether the buffer plays.
  bool PlayingNow() const { return playing; }
  // Mixing thread, mixer lock held: adds frames of the buffer, at its own
  // rate, to sum (stereo frames) with its volume and pan.
  void MixInto(float* sum, size_t frames);

private:
  size_t Frames() const;
  // Reads up to maxFrames source frames at the cursor as floats, advancing
  // the cursor, wrapping or stopping at the end, and running notifications.
  size_t Pull(float* out, size_t maxFrames);
  void Notify(size_t fromFrame, size_t toFrame);

  std::shared_ptr<TMixer> mixer;
  TAudioFormat format;
  std::shared_ptr<std::vector<int16_t>> samples;
  size_t cursor = 0;  // frames
  bool playing = false;
  bool looping = false;
  int32_t volume = kVolumeMax;
  int32_t pan = kPanCenter;
  std::vector<size_t> notifyFrames;
  TNotify notify;
  std::vector<float> converted;
};

// Linear gain of a volume in hundredths of a decibel (0 at kVolumeMin).
float VolumeGain(int32_t hundredthsOfDecibel);
// Left and right gains of a pan.
void PanGains(int32_t pan, float& left, float& right);

}  // namespace platform
