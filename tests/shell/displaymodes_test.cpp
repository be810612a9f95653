#include "shell/displaymodes.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "resources/dialogs.h"

namespace {

class DisplayModesTest : public ::testing::Test {
protected:
  platform::THeadlessPlatform platform;
  TSettings settings;
  TDisplayModes modes{platform.display, platform.dialogs, settings};
};

TEST_F(DisplayModesTest, FitToDesktopShrinksTheWindowAndRemembersTheDesktop) {
  struct TCase {
    platform::TSize desktop;
    int32_t storedWidth, storedHeight, resolution, expected;
  };
  for (const TCase& c : {TCase{{1024, 768}, 0, 0, 0, 1}, TCase{{1920, 1080}, 0, 0, 2, 2},
                         TCase{{1920, 1080}, 1600, 900, 2, 0},  // the desktop grew
                         TCase{{1920, 1080}, 800, 450, 2, 2},   // grew, but was not larger than the window
                         TCase{{600, 300}, 0, 0, 0, 3}}) {
    platform.display.desktop = c.desktop;
    settings.DesktopScreenWidth = c.storedWidth;
    settings.DesktopScreenHeight = c.storedHeight;
    settings.ScreenResolution = c.resolution;
    modes.FitToDesktop();
    EXPECT_EQ(settings.ScreenResolution, c.expected) << c.desktop.width;
    EXPECT_EQ(modes.WindowSize(), kClientSizes[static_cast<size_t>(c.expected)]);
    EXPECT_EQ(settings.DesktopScreenWidth, c.desktop.width);
  }
}

// The player's own size wins over the preset while it fits the desktop; a
// desktop that became too small for it falls back to the fitted preset.
TEST_F(DisplayModesTest, AnOwnWindowSizeIsKeptWhileItFits) {
  settings.WindowWidth = 1700;
  settings.WindowHeight = 956;
  modes.FitToDesktop();
  EXPECT_EQ(modes.WindowSize(), (platform::TSize{1700, 956}));

  platform.display.desktop = {1024, 768};
  modes.FitToDesktop();
  EXPECT_EQ(modes.WindowSize(), (platform::TSize{1024, 576}));
  EXPECT_EQ(settings.WindowWidth, 0);
  EXPECT_EQ(settings.ScreenResolution, 1);
}

// A window the player resized is remembered as a preset when it has a
// preset's size, else as a size of its own; a preset from the menu drops it.
TEST_F(DisplayModesTest, AResizedWindowIsRememberedAndAPresetReplacesIt) {
  modes.FitToDesktop();
  platform.display.window = {1500, 844};
  modes.FollowWindow();
  EXPECT_EQ(settings.WindowWidth, 1500);
  EXPECT_EQ(settings.WindowHeight, 844);
  EXPECT_EQ(settings.ScreenResolution, 0);  // kept for a reader of the game's keys only

  platform.display.window = {800, 450};
  modes.FollowWindow();
  EXPECT_EQ(settings.WindowWidth, 0);
  EXPECT_EQ(settings.ScreenResolution, 2);

  platform.display.window = {900, 500};
  modes.FollowWindow();
  modes.SetResolution(2);  // the same preset as before the resize still resizes
  EXPECT_EQ(platform.display.window, (platform::TSize{800, 450}));
  EXPECT_EQ(settings.WindowWidth, 0);
}

TEST_F(DisplayModesTest, ToggleRecordsTheChoiceAndTheMonitorAndAFailureShowsTheDialog) {
  platform.display.monitor = 1;
  modes.ToggleFullScreen();
  EXPECT_TRUE(platform.display.fullScreen);
  EXPECT_TRUE(settings.FullScreenMode);
  EXPECT_EQ(settings.FullScreenDisplay, 1);
  modes.ToggleFullScreen();
  EXPECT_FALSE(settings.FullScreenMode);

  platform.display.fullScreenFails = true;
  modes.ToggleFullScreen();
  EXPECT_FALSE(settings.FullScreenMode);
  EXPECT_EQ(platform.dialogs.shown, std::vector<int32_t>{kDialogFullScreenFailed});
}

TEST_F(DisplayModesTest, ChangingResolutionInFullScreenReturnsOnlyForTheLargestSize) {
  settings.ScreenResolution = 1;
  modes.FitToDesktop();
  modes.ToggleFullScreen();
  modes.SetResolution(2);
  EXPECT_FALSE(modes.FullScreen());
  EXPECT_EQ(platform.display.window, (platform::TSize{800, 450}));

  modes.ToggleFullScreen();
  modes.SetResolution(0);
  EXPECT_TRUE(modes.FullScreen());
  EXPECT_TRUE(settings.FullScreenMode);
  EXPECT_EQ(modes.WindowSize(), (platform::TSize{1280, 720}));
}

TEST_F(DisplayModesTest, TheFilterAndBarColourReachTheWindow) {
  settings.ScaleFilter = 1;
  settings.BarColor = static_cast<int32_t>(0xFF203040);
  modes.ApplyScaling();
  EXPECT_EQ(platform.display.filter, platform::TScaleFilter::Smooth);
  EXPECT_EQ(platform.display.barColour, 0x203040u);
}

}  // namespace
