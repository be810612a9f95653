// The mixer as a player would hear it, through the headless device.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/headlessaudiodevice.h"
#include "soundfixtures.h"

namespace {

using platform::TAudioFormat;
using platform::THeadlessAudioDevice;

// Buffer sizes and offsets are in bytes, hence two for each 16-bit sample. The size counts the
// samples of all channels together, so a stereo vector must hold whole pairs.
std::unique_ptr<platform::TSoundBuffer> BufferOf(THeadlessAudioDevice& device, TAudioFormat format,
                                                 const std::vector<int16_t>& samples) {
  auto buffer = device.CreateBuffer(format, static_cast<uint32_t>(samples.size() * 2));
  EXPECT_TRUE(buffer);
  buffer->Write(0, samples.data(), static_cast<uint32_t>(samples.size() * 2));
  return buffer;
}

// Picks one channel out of interleaved stereo: 0 is left, 1 is right.
std::vector<int16_t> Side(const std::vector<int16_t>& stereo, size_t side) {
  std::vector<int16_t> out;
  for (size_t i = side; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

TEST(AudioDevice, PlaysAtTheOutputRateUnchanged) {
  THeadlessAudioDevice device;
  const std::vector<int16_t> ramp = soundtest::Ramp(1000, 2);
  auto buffer = BufferOf(device, {48000, 2}, ramp);
  buffer->Play(false);
  // The ramp lasts 1000 frames, so 500 more are rendered past its end. In stereo output the
  // silence therefore begins at sample 2000.
  const std::vector<int16_t> out = device.Render(1500);
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), out.begin()));
  // A buffer played without looping stops at its end and stays silent.
  EXPECT_TRUE(std::all_of(out.begin() + 2000, out.end(), [](int16_t s) { return s == 0; }));
  EXPECT_FALSE(buffer->IsPlaying());
  // Stopping at the end also rewinds the buffer.
  EXPECT_EQ(buffer->CurrentPosition(), 0u);
}

TEST(AudioDevice, LoopingWrapsWithoutAGapAndNotifiesEachPass) {
  THeadlessAudioDevice device;
  const std::vector<int16_t> ramp = soundtest::Ramp(400, 1);
  auto buffer = BufferOf(device, {48000, 1}, ramp);
  std::vector<size_t> seen;
  // Frames 99 and 399 (bytes 198 and 798): the last frames of two segments.
  buffer->SetNotifications({198, 798}, [&](size_t index) { seen.push_back(index); });
  buffer->Play(true);
  std::vector<int16_t> out;
  for (int chunk = 0; chunk < 10; ++chunk) {
    const std::vector<int16_t> part = device.Render(100);
    out.insert(out.end(), part.begin(), part.end());
  }
  const std::vector<int16_t> left = Side(out, 0);
  for (size_t i = 0; i < left.size(); ++i) ASSERT_EQ(left[i], ramp[i % 400]) << i;
  EXPECT_EQ(Side(out, 1), left);  // mono goes to both sides
  // Ten chunks of 100 frames make two and a half passes over the 400 frames. The marks are met at
  // frames 99, 399, 499, 799 and 899, which gives the first index three times and the second
  // twice.
  EXPECT_EQ(seen, (std::vector<size_t>{0, 1, 0, 1, 0}));
  EXPECT_TRUE(buffer->IsPlaying());
}

TEST(AudioDevice, VolumeAndPanOnTheDecibelScales) {
  THeadlessAudioDevice device;
  const std::vector<int16_t> loud(2000, 16000);
  struct TCase {
    int32_t volume, pan;
    double left, right;
  };
  // Volume and pan are in hundredths of a decibel: -600 is -6 dB, a factor of about 0.501, so
  // 16000 becomes about 8018. A positive pan lowers the left side and a negative one the right, on
  // top of the volume; -600 for both puts the right side at -12 dB, about 4019.
  const TCase cases[] = {
      {0, 0, 16000, 16000},  {-600, 0, 8018, 8018}, {-10000, 0, 0, 0},        {0, 10000, 0, 16000},
      {0, -10000, 16000, 0}, {0, 600, 8018, 16000}, {-600, -600, 8018, 4019},
  };
  for (const TCase& c : cases) {
    auto buffer = BufferOf(device, {48000, 1}, loud);
    EXPECT_TRUE(buffer->SetVolume(c.volume));
    EXPECT_TRUE(buffer->SetPan(c.pan));
    buffer->Play(false);
    const std::vector<int16_t> out = device.Render(10);
    EXPECT_NEAR(out[0], c.left, 2) << c.volume << " " << c.pan;
    EXPECT_NEAR(out[1], c.right, 2) << c.volume << " " << c.pan;
  }
  auto buffer = BufferOf(device, {48000, 1}, loud);
  // Volume only attenuates, so anything above 0 is refused, as is a pan beyond 10000 either way.
  EXPECT_FALSE(buffer->SetVolume(1));
  EXPECT_FALSE(buffer->SetPan(-10001));
}

TEST(AudioDevice, ResamplesToTheOutputRate) {
  THeadlessAudioDevice device;
  // One second of a 1 kHz tone at 44100 Hz.
  std::vector<int16_t> tone(44100);
  for (size_t i = 0; i < tone.size(); ++i)
    tone[i] = static_cast<int16_t>(10000 * std::sin(2 * M_PI * 1000 * i / 44100.0));
  auto buffer = BufferOf(device, {44100, 1}, tone);
  buffer->Play(false);
  const std::vector<int16_t> left = Side(device.Render(52000), 0);
  // Still a 1 kHz tone of the same strength, lasting one second.
  int crossings = 0;
  double energy = 0;
  // The first 1000 frames and the end of the tone are left out, so that its edges do not disturb
  // the measurement.
  for (size_t i = 1000; i < 47000; ++i) {
    crossings += (left[i - 1] < 0) != (left[i] < 0);
    energy += double(left[i]) * left[i];
  }
  // A 1 kHz tone changes sign 2000 times a second, so 46000 frames at 48000 Hz hold about 1917
  // changes. The strength is compared as the root mean square, which for a sine is the amplitude
  // divided by the square root of 2.
  EXPECT_NEAR(crossings, 2 * 1000 * 46000 / 48000.0, 4);
  EXPECT_NEAR(std::sqrt(energy / 46000), 10000 / std::sqrt(2.0), 150);
  // One second ends at output frame 48000; the 200 frames after it are left as a margin before
  // silence is required.
  EXPECT_TRUE(std::all_of(left.begin() + 48200, left.end(), [](int16_t s) { return s == 0; }));
  EXPECT_FALSE(buffer->IsPlaying());
}

// Tones across the audible band keep a signal-to-noise ratio of at least
// 80 dB against the exact tone at the output rate: the resampler adds less
// than the 16-bit output's own rounding does (the previous converter, a
// full sinc one, measured 96 to 116 dB on its float output below 12 kHz).
TEST(AudioDevice, ResamplingKeepsTonesClean) {
  constexpr double kAmplitude = 10000.0, kMinimumSnrDb = 80.0;
  for (const double frequency : {440.0, 1000.0, 5000.0, 12000.0}) {
    THeadlessAudioDevice device;
    std::vector<int16_t> tone(44100);
    for (size_t i = 0; i < tone.size(); ++i)
      tone[i] = static_cast<int16_t>(std::lround(kAmplitude * std::sin(2 * M_PI * frequency * i / 44100.0)));
    auto buffer = BufferOf(device, {44100, 1}, tone);
    buffer->Play(false);
    std::vector<int16_t> left;
    // Rendering in pieces puts chunk borders inside the measured range, so a break in the
    // resampler's state between calls would count as noise.
    for (int chunk = 0; chunk < 40; ++chunk) {
      const std::vector<int16_t> part = Side(device.Render(1000), 0);
      left.insert(left.end(), part.begin(), part.end());
    }
    double signal = 0, noise = 0;
    for (size_t i = 1000; i < 39000; ++i) {
      // The comparison is sample by sample against the tone at 48000 Hz, so a delay or a drift in
      // pitch would also count as noise.
      const double exact = kAmplitude * std::sin(2 * M_PI * frequency * double(i) / 48000.0);
      signal += exact * exact;
      noise += (left[i] - exact) * (left[i] - exact);
    }
    // The sums are powers, hence the factor 10: 80 dB means the signal's power is at least 10^8
    // times that of the noise.
    EXPECT_GE(10 * std::log10(signal / noise), kMinimumSnrDb) << frequency << " Hz";
  }
}

TEST(AudioDevice, DuplicatesShareSamplesButNotTheCursor) {
  THeadlessAudioDevice device;
  const std::vector<int16_t> ramp = soundtest::Ramp(100, 1);
  auto buffer = BufferOf(device, {48000, 1}, ramp);
  auto copy = buffer->Duplicate();
  copy->SetCurrentPosition(100);  // frame 50
  // The two are panned hard to opposite sides, so each output channel carries just one of them and
  // the cursors can be told apart.
  copy->SetPan(10000);
  buffer->SetPan(-10000);
  buffer->Play(false);
  copy->Play(false);
  const std::vector<int16_t> out = device.Render(10);
  EXPECT_EQ(out[0], ramp[0]);
  EXPECT_EQ(out[1], ramp[50]);
}

TEST(AudioDevice, RefusesFormatsItCannotPlay) {
  THeadlessAudioDevice device;
  EXPECT_FALSE(device.CreateBuffer({48000, 3}, 600));
  EXPECT_FALSE(device.CreateBuffer({48000, 0}, 600));
  EXPECT_FALSE(device.CreateBuffer({0, 2}, 600));
  // A stereo frame of 16-bit samples takes 4 bytes, so 3 bytes cannot hold one.
  EXPECT_FALSE(device.CreateBuffer({48000, 2}, 3));
  auto buffer = device.CreateBuffer({48000, 2}, 600);
  ASSERT_TRUE(buffer);
  // The last byte of the buffer is at offset 599; a notification at 600 lies past the end and is
  // refused.
  EXPECT_FALSE(buffer->SetNotifications({600}, [](size_t) {}));
}

}  // namespace
