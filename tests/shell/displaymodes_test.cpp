#include "shell/displaymodes.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "resources/dialogs.h"

namespace {

class DisplayModesTest : public ::testing::Test {
protected:
  platform::THeadlessPlatform platform;
  TShellState state;
  TSettings settings;
  std::vector<platform::TSize> resizes;
  TDisplayModes modes{platform.display, platform.dialogs, state, settings,
                      [this](platform::TSize size) { resizes.push_back(size); }};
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
    EXPECT_EQ(state.clientWidth, kClientSizes[static_cast<size_t>(c.expected)].width);
    EXPECT_EQ(settings.DesktopScreenWidth, c.desktop.width);
  }
}

TEST_F(DisplayModesTest, ToggleRecordsTheChoiceAndAFailureShowsTheDialog) {
  modes.ToggleFullScreen();
  EXPECT_TRUE(platform.display.fullScreen);
  EXPECT_TRUE(settings.FullScreenMode);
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
  EXPECT_EQ(platform.display.client, (platform::TSize{800, 450}));
  EXPECT_EQ(resizes.back(), (platform::TSize{800, 450}));

  modes.ToggleFullScreen();
  modes.SetResolution(0);
  EXPECT_TRUE(modes.FullScreen());
  EXPECT_TRUE(settings.FullScreenMode);
  EXPECT_EQ(state.clientWidth, 1280);
}

TEST_F(DisplayModesTest, LosingFocusLeavesFullScreenUntilItReturns) {
  modes.ToggleFullScreen();
  modes.Deactivated();
  EXPECT_FALSE(platform.display.fullScreen);
  EXPECT_TRUE(settings.FullScreenMode);  // the user's choice is unchanged
  modes.Activated();
  EXPECT_TRUE(platform.display.fullScreen);
  modes.ToggleFullScreen();
  modes.Deactivated();
  modes.Activated();
  EXPECT_FALSE(platform.display.fullScreen);
}

TEST_F(DisplayModesTest, MenuBarSlidesInAtTheTopEdgeOfAFullScreen) {
  modes.MouseMoved(5);
  EXPECT_EQ(state.menuOffset, 0);  // windowed: the bar is always there
  modes.ToggleFullScreen();
  modes.MouseMoved(5);
  EXPECT_TRUE(platform.display.fullScreenMenu);
  EXPECT_EQ(state.menuOffset, platform.display.MenuBarHeight());
  modes.MouseMoved(-3);  // over the bar itself
  EXPECT_TRUE(platform.display.fullScreenMenu);
  modes.MouseMoved(0);
  EXPECT_FALSE(platform.display.fullScreenMenu);
  EXPECT_EQ(state.menuOffset, 0);
}

}  // namespace
