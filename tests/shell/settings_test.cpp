#include "config/settings.h"

#include <gtest/gtest.h>

#include "support/files.h"
#include "support/tempdir.h"

namespace {

using testsupport::ReadText;
using testsupport::WriteText;

class SettingsFileTest : public ::testing::Test {
protected:
  testsupport::TTempDir dir;
  std::filesystem::path file = dir.path / kSettingsFileName;
};

TEST_F(SettingsFileTest, FirstRunWritesEveryKeyInSaveOrder) {
  { TSettings settings(file); }
  const std::string text = ReadText(file);
  EXPECT_TRUE(text.starts_with("FullScreenMode=0x00000000\r\nScreenResolution=0x00000000\r\nDesktopScreen"));
  // SoundEnable moves after the three enables it governs.
  EXPECT_NE(text.find("FrameOpacity=0x00000000\r\nMusicEnable=0x00000001\r\nVoiceEnable=0x00000001\r\n"
                      "SoundEffectEnable=0x00000001\r\nSoundEnable=0x00000001\r\nMovieSoundEnable"),
            std::string::npos);
  EXPECT_NE(text.find("\r\nFontName=MS Gothic\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nTextColorBackground=0x80000000\r\n"), std::string::npos);
  EXPECT_NE(text.find("\r\nCVList=0xffffffff\r\n"), std::string::npos);
  // The program's own settings are written only once they differ from
  // their defaults, so a first run writes the 59 described ones alone.
  EXPECT_TRUE(text.ends_with("CGMode=0x00000000\r\n"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 59);
}

TEST_F(SettingsFileTest, ReadsTrimmedFieldsAndSignedValues) {
  WriteText(file,
            " FontSpeed \t=  3 \r\nCVList=0xffffffff\nFontName= IPAGothic \r\n"
            "MusicVolume=abc\r\nSkipMode=-1\r\nTextPageSpeed=0X1F\r\nAutoMode=0x00000002\r\n");
  TSettings settings(file);
  EXPECT_EQ(settings.FontSpeed, 3);
  EXPECT_EQ(settings.CVList, -1);
  EXPECT_EQ(settings.FontName, "IPAGothic");
  EXPECT_EQ(settings.MusicVolume, 0);  // malformed value reads as 0
  EXPECT_EQ(settings.SkipMode, -1);
  EXPECT_EQ(settings.TextPageSpeed, 31);
  EXPECT_TRUE(settings.AutoMode);         // any non-zero value is true
  EXPECT_EQ(settings.FontDecoration, 2);  // missing key: default
}

TEST_F(SettingsFileTest, SaveKeepsUnknownLinesDropsCommentsAndUpdatesFirstDuplicate) {
  WriteText(file, "# a comment\r\n My Tool = a=b =c \r\nFontSpeed=1\r\nFontSpeed=2\r\nLonelyKey\r\n");
  {
    TSettings settings(file);
    EXPECT_EQ(settings.FontSpeed, 1);  // the first line wins
    settings.FontSpeed = 3;
  }
  const std::string text = ReadText(file);
  EXPECT_EQ(text.find('#'), std::string::npos);
  // Lines the program does not know stay exactly as they were.
  EXPECT_TRUE(text.starts_with(" My Tool = a=b =c \r\nFontSpeed=0x00000003\r\nFontSpeed=2\r\nLonelyKey\r\n"))
      << text;
  TSettings reread(file);
  EXPECT_EQ(reread.FontSpeed, 3);
}

TEST_F(SettingsFileTest, FailedWriteLeavesThePreviousFileIntact) {
  WriteText(file, "FontSpeed=1\r\n");
  // The temporary file cannot be created where a folder of its name stands.
  std::filesystem::create_directory(dir.path / ".menu.inf.tmp");
  testing::internal::CaptureStderr();
  {
    TSettings settings(file);
    settings.FontSpeed = 3;
    EXPECT_FALSE(settings.SaveAtExit());
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "orv: cannot write the settings file " + file.string() + "; the previous one is kept\n");
  EXPECT_EQ(ReadText(file), "FontSpeed=1\r\n");
}

// A file that cannot be read is not replaced by the defaults: it is kept
// beside, and the player is told.
TEST_F(SettingsFileTest, AnUnreadableFileIsSetAsideAndReported) {
  const std::string damaged("FontSpeed=1\r\n\0\x07\xff", 16);
  WriteText(file, damaged);
  testing::internal::CaptureStderr();
  {
    TSettings settings(file);
    EXPECT_EQ(settings.FontSpeed, 2);  // the default
  }
  const std::string message = testing::internal::GetCapturedStderr();
  EXPECT_NE(message.find(file.string() + " cannot be read; it is kept as " + file.string() + ".unreadable"),
            std::string::npos)
      << message;
  EXPECT_EQ(ReadText(dir.path / "menu.inf.unreadable"), damaged);
  EXPECT_NE(ReadText(file).find("FontSpeed=0x00000002\r\n"), std::string::npos);
}

// Settings that size or shift something are held to the values they can take.
TEST_F(SettingsFileTest, ValuesThatSizeSomethingAreClampedToTheirRange) {
  WriteText(file,
            "SoundBuffer=-1\r\nScreenResolution=0x7fffffff\r\nFontWidth=9\r\nMusicVolume=-3\r\n"
            "SystemVolume=5\r\nTextSize=500\r\n");
  TSettings settings(file);
  EXPECT_EQ(settings.SoundBuffer, 0);
  EXPECT_EQ(settings.ScreenResolution, 3);
  EXPECT_EQ(settings.FontWidth, 1);
  EXPECT_EQ(settings.MusicVolume, 0);
  EXPECT_EQ(settings.SystemVolume, 4);
  EXPECT_EQ(settings.TextSize, 200);
  WriteText(file, "SoundBuffer=0x40\r\nTextSize=50\r\n");
  EXPECT_EQ(TSettings(file).SoundBuffer, 2);
  EXPECT_EQ(TSettings(file).TextSize, 100);
}

TEST(Settings, NonPersistentCopiesUseFactoryDefaultsAndCompare) {
  TSettings factory;
  EXPECT_FALSE(factory.persistent);
  EXPECT_EQ(factory.FontDecoration, 1);
  EXPECT_EQ(factory.CVList, -1);
  TSettings copy;
  copy.FontName = "Other";
  EXPECT_FALSE(copy.Equals(factory));
  copy.CopyFrom(factory);
  EXPECT_TRUE(copy.Equals(factory));
  copy.FlipCVListBit(2);
  EXPECT_EQ(copy.CVList, ~4);
}

// A file of the game's own keys is written back with exactly those keys; a
// window size of the player's own, the filter, the bar colour and the
// full-screen monitor go into keys of the engine's own beside them and come
// back at the next start.
TEST_F(SettingsFileTest, TheEnginesOwnKeysSitBesideTheGamesAndSurviveARestart) {
  { TSettings settings(file); }
  const std::string gameKind = ReadText(file);
  { TSettings settings(file); }
  EXPECT_EQ(ReadText(file), gameKind);
  EXPECT_EQ(gameKind.find("WindowWidth"), std::string::npos);

  {
    TSettings settings(file);
    settings.WindowWidth = 1500;
    settings.WindowHeight = 844;
    settings.ScaleFilter = 1;
    settings.BarColor = 0x102030;
    settings.FullScreenDisplay = 1;
    settings.ProportionalFont = "DejaVu Serif";
  }
  const std::string text = ReadText(file);
  EXPECT_TRUE(text.starts_with(gameKind)) << "the game's keys moved";
  EXPECT_TRUE(text.ends_with(
      "WindowWidth=0x000005dc\r\nWindowHeight=0x0000034c\r\nScaleFilter=0x00000001\r\n"
      "BarColor=0x00102030\r\nFullScreenDisplay=0x00000001\r\nProportionalFont=DejaVu Serif\r\n"))
      << text;
  TSettings restarted(file);
  EXPECT_EQ(restarted.WindowWidth, 1500);
  EXPECT_EQ(restarted.WindowHeight, 844);
  EXPECT_EQ(restarted.ScaleFilter, 1);
  EXPECT_EQ(restarted.BarColor, 0x102030);
  EXPECT_EQ(restarted.FullScreenDisplay, 1);
  EXPECT_EQ(restarted.ProportionalFont, "DejaVu Serif");
}

}  // namespace
