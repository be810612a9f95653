/*
 * Drives the sound system on a headless device and compares the rendered samples with values
 * worked out from the source sound. A typical test puts a px file into the harness's memory map,
 * starts it on an opened stream channel, renders some frames and checks them; rendering moves
 * playback forward, while Tick moves the fades. Later parts check the volume and layout
 * arithmetic, banks, a system without a device, use from two threads, and a device that refuses
 * volume changes.
 */
#include "sound/soundsystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "orvsound/vorbisencoder.h"
#include "platform/audio/headlessaudiodevice.h"
#include "sound/deltacodec.h"
#include "sound/pxwriter.h"
#include "sound/soundvolume.h"
#include "sound/trackdecoder.h"
#include "sound/vorbisdecoder.h"
#include "soundfixtures.h"
#include "soundharness.h"

namespace {

using soundtest::TSoundHarness;

constexpr int32_t kVoice = 0;   // 48000 Hz mono
constexpr int32_t kStereo = 2;  // 48000 Hz stereo here, so samples arrive unchanged
// Frames per segment of a 0x7000-byte ring part.
constexpr size_t kMonoSegment = 0x7000 / 2;
// A stereo frame takes 4 bytes against 2 for mono, so 0x7000 (28672) bytes hold 7168 stereo or
// 14336 mono frames.
constexpr size_t kStereoSegment = 0x7000 / 4;

// Picks one side of the interleaved output, 0 for left and 1 for right. The device renders stereo
// even for a mono channel, so mono tests compare the left side.
std::vector<int16_t> Side(const std::vector<int16_t>& stereo, size_t side) {
  std::vector<int16_t> out;
  for (size_t i = side; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

std::vector<int16_t> Silence(size_t samples) { return std::vector<int16_t>(samples, 0); }

class SoundSystem : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(h.system->OpenStream(kVoice, 48000, 1));
    ASSERT_TRUE(h.system->OpenStream(kStereo, 48000, 2));
  }
  void AddSound(const qelib::TString& name, const TPxTrackData& track,
                std::optional<uint32_t> loop = std::nullopt) {
    h.files[name] = WritePx({track}, loop);
  }
  TSoundHarness h;
};

TEST_F(SoundSystem, ShortSoundPlaysOnceAndTheChannelStops) {
  const std::vector<int16_t> ramp = soundtest::Ramp(1000, 1);
  AddSound("short.px", MakePcmTrack(ramp, 1, 48000));
  ASSERT_TRUE(h.system->Play(kVoice, "short.px", 0, 1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(h.system->IsPlaying(kVoice));
  const std::vector<int16_t> left = Side(h.Render(2 * kMonoSegment), 0);
  EXPECT_TRUE(std::equal(ramp.begin(), ramp.end(), left.begin()));
  EXPECT_EQ(std::vector<int16_t>(left.begin() + 1000, left.end()), Silence(left.size() - 1000));
  EXPECT_FALSE(h.system->IsPlaying(kVoice));
}

TEST_F(SoundSystem, LoopingSoundWrapsWithoutAGap) {
  struct TCase {
    const char* name;
    size_t frames;
    uint32_t loopStart;
  };
  // The second loops over less than the read-ahead after a long intro; the
  // third is longer than the read-ahead, so blocks are freed and read again.
  for (const TCase& c : {TCase{"short loop", 20000, 5000}, TCase{"long intro", 120000, 114687},
                         TCase{"long loop", 300000, 250000}}) {
    const std::vector<int16_t> ramp = soundtest::Ramp(c.frames, 2);
    AddSound("loop.px", MakePcmTrack(ramp, 2, 48000), c.loopStart);
    ASSERT_TRUE(h.system->Play(kStereo, "loop.px", 0, 1.0f, 0.0f, 0.0f)) << c.name;
    // Covers the intro and first pass, two more laps and three segments beyond. The long intro
    // case loops over 120000 - 114687 = 5313 frames, less than one 7168-frame segment, so the wrap
    // has to work in the middle of a segment.
    const std::vector<int16_t> out = h.Render(c.frames + 2 * (c.frames - c.loopStart) + 3 * kStereoSegment);
    size_t source = 0;
    for (size_t i = 0; i < out.size() / 2; ++i) {
      ASSERT_EQ(out[2 * i], ramp[2 * source]) << c.name << " frame " << i;
      ASSERT_EQ(out[2 * i + 1], ramp[2 * source + 1]) << c.name << " frame " << i;
      if (++source == c.frames) source = c.loopStart;
    }
    EXPECT_TRUE(h.system->IsPlaying(kStereo));
    h.system->Stop(kStereo);
  }
}

TEST_F(SoundSystem, StreamsDeltaAndVorbisAsTheyDecode) {
  const std::vector<int16_t> tone = soundtest::Tone(70000, 2);
  for (TPxCodec codec : {TPxCodec::Delta, TPxCodec::Vorbis}) {
    const TPxTrackData track = codec == TPxCodec::Delta
                                   ? MakeDeltaTrack(tone, 2, 48000)
                                   : MakeVorbisTrack(EncodeVorbis(tone, 2, 48000), 2, 48000, 70000);
    AddSound("coded.px", track);
    const std::vector<uint8_t> file = h.files["coded.px"];
    TMemorySoundSource source(file);
    // The codecs are lossy, so the original tone is no reference. Decoding the whole track in one
    // go is, and the stream must match it sample for sample although it decodes piece by piece.
    const std::vector<int16_t> expected = DecodeTrack(file, ParsePx(source)->tracks[0]);
    ASSERT_TRUE(h.system->Play(kStereo, "coded.px", 0, 1.0f, 0.0f, 0.0f));
    const std::vector<int16_t> out = h.Render(80000);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin()));
  }
}

TEST_F(SoundSystem, StreamPlaysTheLastTrack) {
  const std::vector<int16_t> ramp = soundtest::Ramp(1000, 1);
  h.files["two.px"] = WritePx(
      {MakePcmTrack(std::vector<int16_t>(1000, 5), 1, 48000), MakePcmTrack(ramp, 1, 48000)}, std::nullopt);
  ASSERT_TRUE(h.system->Play(kVoice, "two.px", 0, 1.0f, 0.0f, 0.0f));
  const std::vector<int16_t> left = Side(h.Render(1000), 0);
  EXPECT_EQ(left, ramp);
}

TEST_F(SoundSystem, StartSampleAndEndOverrideTheFile) {
  const std::vector<int16_t> ramp = soundtest::Ramp(3000, 1);
  AddSound("ramp.px", MakePcmTrack(ramp, 1, 48000), 100);
  // From sample 30 to 1030, looping back to 500.
  ASSERT_TRUE(h.system->Play(kVoice, "ramp.px", 0, 1.0f, 0.0f, 0.0f, 30, 500, 1030));
  const std::vector<int16_t> left = Side(h.Render(3000), 0);
  size_t source = 30;
  for (size_t i = 0; i < left.size(); ++i) {
    ASSERT_EQ(left[i], ramp[source]) << i;
    // Sample 1029 is the last one before the end, so output 999 plays it and output 1000 plays
    // sample 500. The file's own loop start of 100 must not be used.
    if (++source == 1030) source = 500;
  }

  // A delta sound started inside a block: the block is decoded from its
  // start with fresh predictors and the samples before the start skipped.
  const TPxTrackData delta = MakeDeltaTrack(soundtest::Tone(3000, 1), 1, 48000);
  AddSound("delta.px", delta);
  int32_t predictor = 0;
  std::vector<int16_t> expected(1000);
  const size_t offset = DeltaByteOffset(30, 1);
  DecodeDelta(delta.data.data() + offset, delta.data.size() - offset, 30, 1000, 1, &predictor,
              expected.data());
  // kFromFile leaves the loop start to the file, which has none; the 1000 samples from 30 to 1029
  // are expected.
  ASSERT_TRUE(h.system->Play(kVoice, "delta.px", 0, 1.0f, 0.0f, 0.0f, 30, kFromFile, 1030));
  EXPECT_EQ(Side(h.Render(1000), 0), expected);
}

TEST_F(SoundSystem, DisabledChannelStartsItsRequestWhenEnabled) {
  AddSound("v.px", MakePcmTrack(soundtest::Ramp(1000, 1), 1, 48000));
  h.system->SetEnabled(kVoice, false);
  EXPECT_TRUE(h.system->Play(kVoice, "v.px", 0, 1.0f, 0.0f, 0.0f));
  EXPECT_FALSE(h.system->IsPlaying(kVoice));
  // The kept request stays at its start while the channel is disabled: these 500 frames, 1000
  // samples over two sides, are silent and do not use up the sound.
  EXPECT_EQ(h.Render(500), Silence(1000));
  h.system->SetEnabled(kVoice, true);
  EXPECT_TRUE(h.system->IsPlaying(kVoice));
  EXPECT_EQ(Side(h.Render(10), 0)[0], 1);  // from the beginning

  // Disabling a playing channel keeps its request too; one that is fading
  // out is simply stopped.
  h.system->SetEnabled(kVoice, false);
  h.system->SetEnabled(kVoice, true);
  EXPECT_TRUE(h.system->IsPlaying(kVoice));
  h.system->StopFade(kVoice, 1.0f);
  h.system->SetEnabled(kVoice, false);
  h.system->SetEnabled(kVoice, true);
  EXPECT_FALSE(h.system->IsPlaying(kVoice));
}

TEST_F(SoundSystem, FadesFollowTheTimer) {
  // The loop start of 0 keeps the sound going, so a stopped channel below can only come from a
  // fade or Stop.
  AddSound("long.px", MakePcmTrack(std::vector<int16_t>(200000, 16000), 1, 48000), 0);
  ASSERT_TRUE(h.system->Play(kVoice, "long.px", 0, 1.0f, 0.0f, 1.0f));
  h.Render(10);
  h.system->Tick(0.5f);  // half way in: 0.5, squared to -12 dB
  // Volume 0.5 becomes -1204 hundredths of a decibel, a factor of about 0.25, so 16000 comes out
  // near 4000. The tolerance absorbs the rounding of the decibel value.
  EXPECT_NEAR(Side(h.Render(10), 0)[9], 16000 * 0.25, 40);
  h.system->Tick(0.5f);
  EXPECT_EQ(Side(h.Render(10), 0)[9], 16000);

  // A fade of 0 seconds leaves the sound playing.
  h.system->StopFade(kVoice, 0.0f);
  for (int i = 0; i < 10; ++i) h.system->Tick(0.05f);
  EXPECT_TRUE(h.system->IsPlaying(kVoice));

  h.system->Stop(kVoice);
  ASSERT_TRUE(h.system->Play(kVoice, "long.px", 0, 1.0f, 0.0f, 0.0f));
  h.Render(10);
  h.system->StopFade(kVoice, 1.0f);
  // 19 ticks of 0.05 make 0.95 seconds, just short of the fade; the twentieth reaches 1 second and
  // stops the channel.
  for (int i = 0; i < 19; ++i) h.system->Tick(0.05f);
  EXPECT_TRUE(h.system->IsPlaying(kVoice));
  h.system->Tick(0.05f);
  EXPECT_FALSE(h.system->IsPlaying(kVoice));

  // The next sound on the channel is not faded by the finished fade.
  ASSERT_TRUE(h.system->Play(kVoice, "long.px", 0, 1.0f, 0.0f, 0.0f));
  h.Render(10);
  // These ticks make 2 seconds, twice the length of the finished fade, so a leftover of it would
  // have silenced the sound by now.
  for (int i = 0; i < 40; ++i) h.system->Tick(0.05f);
  EXPECT_TRUE(h.system->IsPlaying(kVoice));
  EXPECT_EQ(Side(h.Render(10), 0)[9], 16000);
}

TEST_F(SoundSystem, ChannelVolumeAndPan) {
  AddSound("loud.px", MakePcmTrack(std::vector<int16_t>(100000, 16000), 1, 48000));
  h.system->SetChannelVolume(kVoice, 0.5f);
  ASSERT_TRUE(h.system->Play(kVoice, "loud.px", 0, 1.0f, 1.0f, 0.0f));
  const std::vector<int16_t> out = h.Render(10);
  // Indexes 18 and 19 are the left and right side of the tenth frame. Pan 1 silences the left,
  // while the channel volume of 0.5 leaves the right at about a quarter.
  EXPECT_EQ(out[18], 0);
  EXPECT_NEAR(out[19], 16000 * 0.25, 40);
}

TEST_F(SoundSystem, PlayThatFailsLeavesTheChannelAsItWas) {
  AddSound("good.px", MakePcmTrack(soundtest::Ramp(100000, 1), 1, 48000));
  AddSound("stereo.px", MakePcmTrack(soundtest::Ramp(1000, 2), 2, 48000));
  h.files["bad.px"] = {1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(h.system->Play(kVoice, "good.px", 0, 1.0f, 0.0f, 0.0f));
  h.Render(100);
  // The three fail for different reasons: bytes that are not a px file, two channels on a mono
  // stream, and a name for which the open service returns null.
  for (const char* name : {"bad.px", "stereo.px", "missing.px"})
    EXPECT_FALSE(h.system->Play(kVoice, name, 0, 1, 0, 0));
  EXPECT_FALSE(h.system->Play(kVoice, "good.px", 5, 1, 0, 0));
  EXPECT_TRUE(h.system->IsPlaying(kVoice));
  // 100 frames were rendered before the failed calls, so a ramp that kept its place continues with
  // 101.
  EXPECT_EQ(Side(h.Render(1), 0)[0], 101);
  EXPECT_FALSE(h.system->Play(11, "good.px", 0, 1, 0, 0));
  EXPECT_FALSE(h.system->Play(-1, "good.px", 0, 1, 0, 0));
}

TEST_F(SoundSystem, PositionAndLevelFollowThePlayedSegments) {
  std::vector<int16_t> loud(100000, 16384);
  AddSound("loud.px", MakePcmTrack(loud, 1, 48000));
  ASSERT_TRUE(h.system->Play(kVoice, "loud.px", 0, 1.0f, 0.0f, 0.0f));
  // Rendering whole segments makes the expected position exact: 28672 frames at 48000 Hz are about
  // 0.597 seconds.
  h.Render(2 * kMonoSegment);
  EXPECT_DOUBLE_EQ(h.system->Position(kVoice), 2.0 * kMonoSegment / 48000);
  h.now += 100;
  // 16384 is half of the 16-bit full scale of 32768, hence 0.5. The sound is constant, so both
  // calls give the same level.
  EXPECT_NEAR(h.system->Level(kVoice, 0), 0.5, 0.001);
  EXPECT_NEAR(h.system->Level(kVoice, 5), 0.5, 0.001);
  h.system->Stop(kVoice);
  EXPECT_EQ(h.system->Level(kVoice, 0), 0.0f);
}

TEST(SoundVolume, DecibelAndPanScales) {
  EXPECT_EQ(BufferVolume(0.0f), -10000);
  // The values fit 4000 * log10(volume) in hundredths of a decibel: 0.5 gives -1204. 0.001 would
  // give -12000 and is held at -10000, and volumes above 1 are held at 0.
  EXPECT_EQ(BufferVolume(0.5f), -1204);
  EXPECT_EQ(BufferVolume(1.0f), 0);
  EXPECT_EQ(BufferVolume(3.0f), 0);
  EXPECT_EQ(BufferVolume(0.001f), -10000);
  EXPECT_EQ(BufferPan(0.0f), 0);
  // The size of a pan fits -2000 * log10(1 - |pan|), so 0.5 gives 602. The sign keeps the side,
  // and input beyond 1 or -1 is held at 10000 or -10000.
  EXPECT_EQ(BufferPan(0.5f), 602);
  EXPECT_EQ(BufferPan(-0.5f), -602);
  EXPECT_EQ(BufferPan(1.0f), 10000);
  EXPECT_EQ(BufferPan(-2.0f), -10000);
}

TEST(SoundVolume, CalibrationPicksTheRingSize) {
  // 2803 is the last write time that gets the smaller ring and 2804 the first that gets the
  // larger. The second argument multiplies the ring size, while for read blocks going from 1 to 4
  // only doubles it.
  EXPECT_EQ(StreamBufferBytes(2803, 1), 0x7000u);
  EXPECT_EQ(StreamBufferBytes(2804, 1), 0xE000u);
  EXPECT_EQ(StreamBufferBytes(2803, 4), 4u * 0x7000);
  EXPECT_EQ(StreamBufferBytes(2804, 2), 2u * 0xE000);
  EXPECT_EQ(ReadBlockBytes(1), 65536u);
  EXPECT_EQ(ReadBlockBytes(4), 131072u);
  for (int64_t micros : {2803, 2804}) {
    TSoundHarness harness(micros);
    EXPECT_EQ(harness.system->StreamBufferSize(), micros < 2804 ? 0x7000u : 0xE000u);
  }
  const TStreamLayout layout = MakeStreamLayout(2, 0xE000, 4, 65536, 8);
  EXPECT_EQ(layout.segmentBytes % (56 * 2), 0u);
  EXPECT_EQ(layout.segmentBytes, 0xE000u);
  // Sizes that do not fit are rounded down to whole units: 952 is 17 * 56, and the 992 below is 31
  // * 32.
  EXPECT_EQ(MakeStreamLayout(1, 1000, 4, 1000, 8).segmentBytes, 952u);
  EXPECT_EQ(MakeStreamLayout(2, 1000, 4, 1000, 8).readBlockBytes, 992u);
}

TEST(SoundBanks, TracksPlayOnFourVoices) {
  TSoundHarness h;
  TPxTrackData first = MakePcmTrack(std::vector<int16_t>(50000, 1000), 1, 48000);
  TPxTrackData second = MakePcmTrack(std::vector<int16_t>(50000, 100), 1, 48000);
  first.number = 0;
  second.number = 0x10001;  // matched on its low 16 bits
  ASSERT_TRUE(h.system->LoadBank(1, WritePx({first, second}, std::nullopt)));
  EXPECT_TRUE(h.system->PlayBank(1, 0, 1.0f));
  EXPECT_TRUE(h.system->PlayBank(1, 1, 1.0f));
  EXPECT_FALSE(h.system->PlayBank(1, 2, 1.0f));
  EXPECT_EQ(h.Render(1)[0], 1100);
  // Four voices of one track: a fifth cuts the oldest.
  h.system->StopBank(1);
  // The fifth play succeeds by taking over a voice, so four remain and the mix holds 4 * 1000 =
  // 4000.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(h.system->PlayBank(1, 0, 1.0f));
  EXPECT_EQ(h.system->BankVoicesPlaying(1), 4);
  EXPECT_EQ(h.Render(1)[0], 4000);
  // Every voice busy with other tracks: the sound is dropped.
  h.system->StopBank(1);
  for (int i = 0; i < 3; ++i) h.system->PlayBank(1, 0, 1.0f);
  EXPECT_TRUE(h.system->PlayBank(1, 1, 1.0f));
  // Track 1 holds just one of the four voices here, so nothing is cut, not even that one, and the
  // call reports failure.
  EXPECT_FALSE(h.system->PlayBank(1, 1, 1.0f));
  h.system->SetBankVolume(2, 0.5f);
  EXPECT_FALSE(h.system->LoadBank(2, {1, 2, 3}));
  EXPECT_FALSE(h.system->LoadBank(9, WritePx({first}, std::nullopt)));
}

// With a null device the calls below return false or zero, or do nothing, so callers need not
// check for a device first.
TEST(SoundSystemWithoutDevice, EveryCallDoesNothing) {
  TSoundSystem system(nullptr);
  EXPECT_FALSE(system.Open(11, 9, 1));
  EXPECT_FALSE(system.OpenStream(0, 48000, 1));
  EXPECT_FALSE(system.Play(0, "x.px", 0, 1, 0, 0));
  system.StopFade(0, 1);
  system.SetEnabled(0, false);
  system.Tick(0.05f);
  system.StopAll();
  EXPECT_FALSE(system.IsPlaying(0));
  EXPECT_EQ(system.Position(0), 0.0);
  EXPECT_EQ(system.Level(0, 0), 0.0f);
  EXPECT_FALSE(system.LoadBank(0, {}));
  EXPECT_FALSE(system.PlayBank(0, 0, 1));
}

}  // namespace

namespace {

// The device's thread mixes while the game thread plays, fades and stops;
// run under ThreadSanitizer this shows any state shared without the lock.
TEST(SoundSystemThreads, MixingWhileTheGameControlsTheChannels) {
  TSoundHarness h;
  ASSERT_TRUE(h.system->OpenStream(2, 44100, 2));
  ASSERT_TRUE(h.system->OpenStream(3, 44100, 2));
  h.files["a.px"] = WritePx({MakeDeltaTrack(soundtest::Tone(30000, 2), 2, 44100)}, 1000);
  h.files["b.px"] = WritePx({MakePcmTrack(soundtest::Tone(5000, 2), 2, 44100)}, std::nullopt);
  std::atomic<bool> done{false};
  // Renders straight from the device, since the harness's Render waits for the workers and would
  // reduce the overlap under test. The assertions that can leave the test early stand above,
  // because destroying a thread that is still joinable ends the program.
  std::thread mixer([&] {
    while (!done) h.device.Render(256);
  });
  for (int i = 0; i < 200; ++i) {
    h.system->Play(2 + i % 2, i % 3 ? "a.px" : "b.px", 0, 1.0f, 0.0f, 0.1f);
    h.system->Tick(0.05f);
    if (i % 5 == 0) h.system->StopFade(2, 0.1f);
    if (i % 7 == 0) h.system->SetEnabled(3, i % 14 == 0);
    h.system->SetChannelVolume(2, (i % 10) / 10.0f);
    h.system->Level(2, 0);
    h.system->Position(3);
    std::this_thread::yield();
  }
  // Enabling a channel can start a request it kept, so this comes before StopAll, which must leave
  // both channels stopped.
  h.system->SetEnabled(3, true);
  h.system->StopAll();
  done = true;
  mixer.join();
  EXPECT_FALSE(h.system->IsPlaying(2));
  EXPECT_FALSE(h.system->IsPlaying(3));
}

}  // namespace

namespace {

// A device whose buffers refuse volume changes, as a broken driver might.
class TRefusingBuffer : public platform::TSoundBuffer {
public:
  explicit TRefusingBuffer(std::unique_ptr<platform::TSoundBuffer> real) : real(std::move(real)) {}
  platform::TAudioFormat Format() const override { return real->Format(); }
  uint32_t Size() const override { return real->Size(); }
  bool Write(uint32_t o, const void* b, uint32_t n) override { return real->Write(o, b, n); }
  bool Clear(uint32_t o, uint32_t n) override { return real->Clear(o, n); }
  bool Play(bool looping) override { return real->Play(looping); }
  bool Stop() override { return real->Stop(); }
  bool IsPlaying() const override { return real->IsPlaying(); }
  uint32_t CurrentPosition() const override { return real->CurrentPosition(); }
  bool SetCurrentPosition(uint32_t o) override { return real->SetCurrentPosition(o); }
  bool SetVolume(int32_t) override { return false; }
  bool SetPan(int32_t p) override { return real->SetPan(p); }
  bool SetNotifications(std::vector<uint32_t> o, TNotify n) override { return real->SetNotifications(o, n); }
  // Duplicates are wrapped too; a bare copy of the real buffer would accept volume changes and
  // hide the failure.
  std::unique_ptr<platform::TSoundBuffer> Duplicate() override {
    return std::make_unique<TRefusingBuffer>(real->Duplicate());
  }

private:
  std::unique_ptr<platform::TSoundBuffer> real;
};

// Wraps the headless device so that each buffer it creates refuses volume changes. The real device
// is public because the tests render from it directly.
class TRefusingDevice : public platform::TAudioDevice {
public:
  platform::TAudioFormat OutputFormat() const override { return real.OutputFormat(); }
  std::unique_ptr<platform::TSoundBuffer> CreateBuffer(platform::TAudioFormat f, uint32_t bytes) override {
    auto buffer = real.CreateBuffer(f, bytes);
    return buffer ? std::make_unique<TRefusingBuffer>(std::move(buffer)) : nullptr;
  }
  platform::THeadlessAudioDevice real;
};

TEST(SoundSystemFailures, AFailingDeviceIsReportedOnceAndSoundStops) {
  TRefusingDevice device;
  int reports = 0;
  TSoundServices services;
  const std::vector<uint8_t> file = WritePx({MakePcmTrack(soundtest::Ramp(1000, 1), 1, 48000)}, std::nullopt);
  services.open = [&](const qelib::TString&) { return std::make_unique<TMemorySoundSource>(file); };
  services.measureWrites = [] { return 1000; };
  services.report = [&](const char*) { ++reports; };
  // Declared after the device, the counter and the file, so it is destroyed before the things its
  // services refer to.
  TSoundSystem system(&device, services);
  ASSERT_TRUE(system.Open(11, 9, 1));
  ASSERT_TRUE(system.OpenStream(0, 48000, 1));
  ASSERT_TRUE(system.LoadBank(1, file));
  // The bank's voice fails to take its volume.
  EXPECT_FALSE(system.PlayBank(1, 0, 1.0f));
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(system.HasDevice());
  // The bank's failure has shut off the whole system, so the stream channel, which did not fail
  // itself, is refused too and no second report follows.
  EXPECT_FALSE(system.Play(0, "a.px", 0, 1, 0, 0));
  system.Tick(0.05f);
  EXPECT_EQ(reports, 1);
  const std::vector<int16_t> out = device.real.Render(2000);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  system.Close();
}

TEST(SoundSystemFailures, AStreamThatFailsGoesSilent) {
  TRefusingDevice device;
  int reports = 0;
  TSoundServices services;
  const std::vector<uint8_t> file =
      WritePx({MakePcmTrack(soundtest::Ramp(100000, 1), 1, 48000)}, std::nullopt);
  services.open = [&](const qelib::TString&) { return std::make_unique<TMemorySoundSource>(file); };
  services.measureWrites = [] { return 1000; };
  services.report = [&](const char*) { ++reports; };
  TSoundSystem system(&device, services);
  ASSERT_TRUE(system.Open(11, 9, 1));
  ASSERT_TRUE(system.OpenStream(0, 48000, 1));
  // The test does not depend on this result: it requires only that the failure has been reported
  // by the time the workers are idle.
  system.Play(0, "a.px", 0, 1, 0, 0);
  system.WaitIdle();
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(system.Play(0, "a.px", 0, 1, 0, 0));
  const std::vector<int16_t> out = device.real.Render(2000);
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t s) { return s == 0; }));
  system.Close();
}

}  // namespace
