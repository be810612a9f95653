#pragma once
// The audio device: a mixer of sound buffers played through one output.
// A sound buffer is a ring of signed 16-bit little-endian samples at its own
// rate and channel count (1 or 2), with a play cursor, looping play, position
// notifications, and volume and pan in hundredths of a decibel. The mixer
// resamples every playing buffer to the device's rate and sums them.
//
// Every method of both classes may be called from any thread. A buffer must
// be destroyed before the device that created it.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

struct TAudioFormat {
  int32_t rate = 0;
  int32_t channels = 0;  // 1 or 2; samples are always 16-bit
  int32_t BlockAlign() const { return channels * 2; }
  bool operator==(const TAudioFormat&) const = default;
};

// Volume: 0 is the recorded level, -10000 (-100 dB) is silence.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
// Pan: -10000 is the left side only, 10000 the right side only; the other
// side is attenuated by the absolute value in hundredths of a decibel.
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanCenter = 0;
constexpr int32_t kPanRight = 10000;

class TSoundBuffer {
public:
  // Called from the mixing thread with the device's lock held, with the
  // index of the notification position the play cursor reached. It may only
  // signal another thread; it must not call back into the device.
  using TNotify = std::function<void(size_t index)>;

  virtual ~TSoundBuffer() = default;
  virtual TAudioFormat Format() const = 0;
  // The ring size in bytes (a whole number of sample frames).
  virtual uint32_t Size() const = 0;
  // Copies bytes into the ring at offset, wrapping at its end. Offset and
  // count are rounded down to whole frames.
  virtual bool Write(uint32_t offset, const void* bytes, uint32_t count) = 0;
  // Sets count bytes at offset to silence, wrapping at the end.
  virtual bool Clear(uint32_t offset, uint32_t count) = 0;
  // Starts playing at the cursor; a looping buffer wraps at its end, another
  // stops there.
  virtual bool Play(bool looping) = 0;
  virtual bool Stop() = 0;
  virtual bool IsPlaying() const = 0;
  // The play cursor in bytes.
  virtual uint32_t CurrentPosition() const = 0;
  virtual bool SetCurrentPosition(uint32_t offset) = 0;
  virtual bool SetVolume(int32_t hundredthsOfDecibel) = 0;
  virtual bool SetPan(int32_t pan) = 0;
  // Replaces the notification positions (byte offsets). notify(i) runs when
  // the cursor has played the frame at offsets[i].
  virtual bool SetNotifications(std::vector<uint32_t> offsets, TNotify notify) = 0;
  // A new buffer sharing this one's samples, with its own cursor, volume
  // and pan (the way one short sound plays on several voices at once).
  virtual std::unique_ptr<TSoundBuffer> Duplicate() = 0;
};

class TAudioDevice {
public:
  virtual ~TAudioDevice() = default;
  // The rate and channel count of the output.
  virtual TAudioFormat OutputFormat() const = 0;
  // A silent, stopped buffer of the given size in bytes; null when the
  // format is not supported or the size is 0.
  virtual std::unique_ptr<TSoundBuffer> CreateBuffer(TAudioFormat format, uint32_t bytes) = 0;
};

// The output device: 48000 Hz, 16-bit stereo. Null when no device opens, or
// when SDL's dummy driver is selected (nobody would hear anything).
std::unique_ptr<TAudioDevice> CreateSdlAudioDevice();
// A device without output: the mixer runs when its owner asks for samples
// (see THeadlessAudioDevice).
std::unique_ptr<TAudioDevice> CreateHeadlessAudioDevice();

}  // namespace platform
