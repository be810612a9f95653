#include "sound/musiccomponent.h"

#include <gtest/gtest.h>

#include "sound/charactertable.h"
#include "sound/pxwriter.h"
#include "sound/voiceplayer.h"
#include "soundfixtures.h"
#include "soundharness.h"

namespace {

using soundtest::TSoundHarness;

constexpr int32_t kMusicChannel = 2;
constexpr int32_t kEnvChannel = 3;

std::vector<int16_t> Side(const std::vector<int16_t>& stereo, size_t side) {
  std::vector<int16_t> out;
  for (size_t i = side; i < stereo.size(); i += 2) out.push_back(stereo[i]);
  return out;
}

// Music and environment objects on 48000 Hz channels, so what they play
// arrives at the output unchanged.
class MusicComponent : public ::testing::Test {
protected:
  MusicComponent()
      : component(
            [this](const qelib::TString& pack, const qelib::TString& name) { return Locate(pack, name); },
            [this] { return h.now; }) {
    component.Setup(h.system.get(), settings, kMusicChannel, 1, 48000, 2, kEnvChannel, 4, 48000, 2);
    AddSound("sound/music.pk", "theme", MakePcmTrack(soundtest::Ramp(200000, 2), 2, 48000), 0);
    AddSound("sound/music.pk", "other", MakePcmTrack(std::vector<int16_t>(200000, 16000), 2, 48000), 0);
    AddSound("sound/env.pk", "rain", MakePcmTrack(std::vector<int16_t>(200000, 16000), 2, 48000), 0);
  }
  std::optional<TSoundLocation> Locate(const qelib::TString& pack, const qelib::TString& name) {
    const files::TMemberPath member = SoundMember(pack, name);
    const qelib::TString path = member.archive + ":" + member.member;
    if (!h.files.count(path)) return std::nullopt;
    return TSoundLocation{path, 0};
  }
  void AddSound(const qelib::TString& pack, const qelib::TString& name, const TPxTrackData& track,
                std::optional<uint32_t> loop = std::nullopt) {
    h.files[pack + ":" + name + ".px"] = WritePx({track}, loop);
  }
  int16_t FirstLeft() { return Side(h.Render(1), 0)[0]; }

  TSoundHarness h;
  TSoundSettings settings;
  TMusicComponent component;
};

TEST_F(MusicComponent, SameMusicAgainDoesNotRestartIt) {
  component.PlayMusic(0, "theme");
  EXPECT_EQ(FirstLeft(), 1);
  h.Render(999);
  component.PlayMusic(0, "theme");
  EXPECT_EQ(FirstLeft(), 2001);  // frame 1000 goes on
  component.PlayMusic(0, "theme", 0.5f);
  EXPECT_NEAR(FirstLeft(), 1, 1);  // another volume starts it again
  component.PlayMusic(0, "other", 0.5f);
  EXPECT_NEAR(FirstLeft(), 16000 * 0.25, 20);
  EXPECT_EQ(component.Music(0)->Name(), "other");
}

TEST_F(MusicComponent, VolumeStepsOfTheSettings) {
  struct TCase {
    int32_t music, sound, effect;
    double musicGain, envGain;
  };
  // Steps become linear factors, squared by the decibel conversion.
  const TCase cases[] = {
      {0, 0, 0, 1.0, 1.0},  {5, 0, 0, 0.0, 1.0},     {0, 5, 0, 0.0, 0.0},
      {2, 0, 5, 0.36, 0.0}, {1, 1, 0, 0.4096, 0.64},
  };
  component.PlayMusic(0, "other");
  component.PlayEnv(0, "rain");
  for (const TCase& c : cases) {
    TSoundSettings now = settings;
    now.MusicVolume = c.music;
    now.SoundVolume = c.sound;
    now.EffectVolume = c.effect;
    component.ApplySettings(now, settings);
    const std::vector<int16_t> out = h.Render(1);
    EXPECT_NEAR(out[0], 16000 * (c.musicGain + c.envGain), 20)
        << c.music << " " << c.sound << " " << c.effect;
  }
}

TEST_F(MusicComponent, TurningMusicOffAndOnRestartsIt) {
  component.PlayMusic(0, "theme");
  h.Render(5000);
  TSoundSettings off = settings;
  off.MusicEnable = false;
  component.ApplySettings(off, settings);
  EXPECT_FALSE(component.Music(0)->IsPlaying());
  EXPECT_EQ(FirstLeft(), 0);
  // Asked for while off, the music is remembered but stays silent.
  component.PlayMusic(0, "other");
  EXPECT_EQ(FirstLeft(), 0);
  component.PlayMusic(0, "theme");
  component.ApplySettings(settings, off);
  EXPECT_TRUE(component.Music(0)->IsPlaying());
  EXPECT_EQ(FirstLeft(), 1);
  // Turning effects off silences environment sounds only.
  TSoundSettings noEffects = settings;
  noEffects.SoundEffectEnable = false;
  component.PlayEnv(1, "rain");
  component.ApplySettings(noEffects, settings);
  EXPECT_FALSE(component.Environment(1)->IsPlaying());
  EXPECT_TRUE(component.Music(0)->IsPlaying());
}

TEST_F(MusicComponent, StopsAndMissingSounds) {
  component.PlayMusic(0, "theme");
  component.StopMusic(0);
  EXPECT_EQ(component.Music(0)->Name(), "");
  h.Render(10);
  for (int i = 0; i < 38; ++i) h.system->Tick(0.05f);
  EXPECT_TRUE(component.Music(0)->IsPlaying());
  for (int i = 0; i < 3; ++i) h.system->Tick(0.05f);
  EXPECT_FALSE(component.Music(0)->IsPlaying());

  component.PlayEnv(2, "missing");
  EXPECT_EQ(component.Environment(2)->Name(), "missing");
  EXPECT_FALSE(component.Environment(2)->IsPlaying());
  component.PlayEnv(2, "rain");
  component.StopEnvNow(2);
  EXPECT_FALSE(component.Environment(2)->IsPlaying());
  EXPECT_EQ(component.Environment(2)->Name(), "");

  h.now = 5000;
  component.PlayMusic(0, "missing");
  h.now = 7500;
  EXPECT_DOUBLE_EQ(component.Music(0)->Position(), 2.5);
  component.PlayMusic(5, "theme");  // no such object: ignored
  TMusicObject loose;
  loose.Play("theme", 1, 0, 0);  // no channel: ignored
  EXPECT_EQ(loose.Name(), "");
}

TEST_F(MusicComponent, SavedRecordsPlayTheSameSoundsAgain) {
  component.PlayMusic(0, "theme", 0.5f);
  component.PlayEnv(3, "rain", 1.0f, -1.0f);
  const int32_t size = component.SavedSize();
  EXPECT_EQ(size, (5 + 17) + 3 * 17 + (4 + 17));
  std::vector<uint8_t> image(static_cast<size_t>(size));
  ASSERT_EQ(component.SaveTo(image.data()), size);
  // The environment record of object 3: kind, name, volume, pan, channel.
  const uint8_t expected[] = {1,    0,    0, 0, 'r',  'a',  'i', 'n', 0, 0, 0,
                              0x80, 0x3F, 0, 0, 0x80, 0xBF, 6,   0,   0, 0};
  EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), image.end() - sizeof expected));

  h.system->StopAll();
  component.PlayMusic(0, "other");
  ASSERT_EQ(component.LoadFrom({}, image.data(), size), size);
  EXPECT_EQ(component.Music(0)->Name(), "theme");
  EXPECT_FLOAT_EQ(component.Music(0)->Volume(), 0.5f);
  EXPECT_EQ(component.Environment(0)->Name(), "");
  EXPECT_FLOAT_EQ(component.Environment(3)->Pan(), -1.0f);
  const std::vector<int16_t> out = h.Render(1);
  // The theme from its start at 0.5 (-12 dB) under the rain, which is on
  // the left only.
  EXPECT_NEAR(out[0], 16000, 20);
  EXPECT_NEAR(out[1], 2 * 0.25, 1);
  EXPECT_FALSE(component.Environment(0)->IsPlaying());

  for (int32_t cut : {0, 3, 8, size - 1}) EXPECT_EQ(component.LoadFrom({}, image.data(), cut), -1) << cut;
  std::vector<uint8_t> badKind = image;
  badKind[0] = 7;
  EXPECT_EQ(component.LoadFrom({}, badKind.data(), size), -1);
}

TEST(CharacterTable, VoiceBitsFromTheNamePrefixes) {
  EXPECT_EQ(VoiceCharacterBits("mi_0001"), 1);
  EXPECT_EQ(VoiceCharacterBits("ka_0001"), 2);
  EXPECT_EQ(VoiceCharacterBits("so0001mi"), 5);
  EXPECT_EQ(VoiceCharacterBits("zz_0001"), 8);
  EXPECT_TRUE(VoiceAllowed("zz_0001", 8));
  EXPECT_FALSE(VoiceAllowed("zz_0001", 7));
  EXPECT_TRUE(VoiceAllowed("mi_0001", -1));
  EXPECT_FALSE(VoiceAllowed("so0001mi", 4));
}

class VoicePlayer : public MusicComponent {
protected:
  VoicePlayer()
      : voices(
            h.system.get(),
            [this](const qelib::TString& pack, const qelib::TString& name) { return Locate(pack, name); },
            [this](const qelib::TString& pack,
                   const qelib::TString& name) -> std::optional<std::vector<uint8_t>> {
              const files::TMemberPath member = SoundMember(pack, name);
              auto found = h.files.find(member.archive + ":" + member.member);
              if (found == h.files.end()) return std::nullopt;
              return found->second;
            }) {
    h.system->OpenStream(0, 48000, 1);
    h.system->OpenStream(1, 48000, 1);
    for (const char* name : {"mi_01", "ka_01", "zz_01"}) {
      AddSound("voice/voice.pk", name, MakePcmTrack(std::vector<int16_t>(100000, 1000), 1, 48000));
    }
    AddSound("misc/se.pk", "bell", MakePcmTrack(std::vector<int16_t>(100000, 3000), 1, 48000));
  }
  TVoicePlayer voices;
};

TEST_F(VoicePlayer, VoicesAlternateAndThePreviousFadesOut) {
  EXPECT_TRUE(voices.PlayVoice("mi_01", settings, false));
  EXPECT_EQ(voices.CurrentChannel(), 0);
  h.Render(10);
  EXPECT_TRUE(voices.PlayVoice("ka_01", settings, false));
  EXPECT_EQ(voices.CurrentChannel(), 1);
  h.Render(10);
  for (int i = 0; i < 6; ++i) h.system->Tick(0.05f);
  EXPECT_FALSE(h.system->IsPlaying(0));
  EXPECT_TRUE(h.system->IsPlaying(1));
  EXPECT_TRUE(voices.PlayVoice("mi_01", settings, false));
  EXPECT_EQ(voices.CurrentChannel(), 0);

  // Filtered, skipped or missing voices leave the one playing alone.
  TSoundSettings noOthers = settings;
  noOthers.CVList = 0x7;
  EXPECT_FALSE(voices.PlayVoice("zz_01", noOthers, false));
  EXPECT_FALSE(voices.PlayVoice("mi_01", settings, true));
  EXPECT_FALSE(voices.PlayVoice("mi_99", settings, false));
  EXPECT_EQ(voices.CurrentChannel(), 0);
  noOthers.CVList = 0x8;
  EXPECT_TRUE(voices.PlayVoice("zz_01", noOthers, false));

  // Turning voices off stops both channels.
  TSoundSettings off = settings;
  off.VoiceEnable = false;
  voices.ApplySettings(off, settings);
  EXPECT_FALSE(h.system->IsPlaying(0));
  EXPECT_FALSE(h.system->IsPlaying(1));
}

// A voice in the patch pack beside "voice/voice.pk" wins over the original.
TEST_F(VoicePlayer, ThePatchPackComesFirst) {
  EXPECT_EQ(PatchPackPath("voice/voice.pk"), "!voice/voice.patch.pk");
  EXPECT_EQ(PatchPackPath("misc/v1.0/data"), "!misc/v1.0/data.patch");
  AddSound("!voice/voice.patch.pk", "mi_01", MakePcmTrack(std::vector<int16_t>(100000, 2000), 1, 48000));
  ASSERT_TRUE(voices.PlayVoice("mi_01", settings, false));
  EXPECT_EQ(h.Render(1)[0], 2000);
  ASSERT_TRUE(voices.PlayVoice("ka_01", settings, false));  // not patched: the original
  h.Render(10);
  for (int i = 0; i < 6; ++i) h.system->Tick(0.05f);  // the patched voice fades out
  EXPECT_EQ(h.Render(1)[0], 1000);
}

TEST_F(VoicePlayer, EffectsGoToTheirBanks) {
  EXPECT_TRUE(voices.PlayEffect("bell", -1, 1.0f, settings, false));
  EXPECT_EQ(h.system->BankVoicesPlaying(1), 1);
  EXPECT_TRUE(voices.PlayEffect("bell", 3, 1.0f, settings, false));
  EXPECT_EQ(h.system->BankVoicesPlaying(4), 1);
  EXPECT_EQ(h.Render(1)[0], 6000);
  EXPECT_FALSE(voices.PlayEffect("bell", -1, 1.0f, settings, true));
  EXPECT_FALSE(voices.PlayEffect("gong", -1, 1.0f, settings, false));
  TSoundSettings quiet = settings;
  quiet.EffectVolume = 5;
  voices.ApplySettings(quiet, settings);
  EXPECT_TRUE(voices.PlayEffect("bell", -1, 1.0f, quiet, false));
  // Loading bank 1 again cut its bell; the new one is silent.
  EXPECT_EQ(h.Render(1)[0], 3000);
  TSoundSettings off = settings;
  off.SoundEffectEnable = false;
  voices.ApplySettings(off, settings);
  EXPECT_EQ(h.system->BankVoicesPlaying(1), 0);
  EXPECT_FALSE(voices.PlayEffect("bell", -1, 1.0f, off, false));
}

// Every effect bank, the ordinary one (slot -1) and the numbered ones of
// se_bank (slots 0 … 7), plays at the effect and master volumes, and
// turning effects off stops it.
TEST_F(VoicePlayer, EveryEffectBankFollowsTheVolumeSettings) {
  struct TCase {
    const char* name;
    bool sound;
    int32_t effectVolume, soundVolume;
    int16_t level;  // the bell is 3000; levels are squared factors
  };
  const TCase cases[] = {{"full", true, 0, 0, 3000},           {"sound off", false, 0, 0, 0},
                         {"effects step 2", true, 2, 0, 1080}, {"master step 3", true, 0, 3, 480},
                         {"effects step 5", true, 5, 0, 0},    {"master step 5", true, 0, 5, 0}};
  for (int32_t slot = -1; slot < 8; ++slot) {
    const int32_t bank = slot < 0 ? TVoicePlayer::kEffectBank : slot + 1;
    for (const TCase& c : cases) {
      TSoundSettings now = settings;
      now.SoundEnable = c.sound;
      now.EffectVolume = c.effectVolume;
      now.SoundVolume = c.soundVolume;
      voices.ApplySettings(now, settings);
      ASSERT_TRUE(voices.PlayEffect("bell", slot, 1.0f, now, false)) << slot << " " << c.name;
      EXPECT_NEAR(h.Render(1)[0], c.level, 10) << "bank " << bank << ", " << c.name;
      h.system->StopBank(bank);
    }
    voices.ApplySettings(settings, settings);
    ASSERT_TRUE(voices.PlayEffect("bell", slot, 1.0f, settings, false));
    TSoundSettings off = settings;
    off.SoundEffectEnable = false;
    voices.ApplySettings(off, settings);
    EXPECT_EQ(h.system->BankVoicesPlaying(bank), 0) << "bank " << bank;
  }
}

}  // namespace
