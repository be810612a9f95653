// The game view in process over the headless platform: what the menu's font
// commands do to the text on screen.
#include "app/gameview.h"

#include <gtest/gtest.h>

#include "platform/headless/headless.h"
#include "resources/commandids.h"
#include "shell/settingcommands.h"
#include "support/tempdir.h"

namespace {

TEST(GameViewTest, FontCommandsRedrawTheTextWithTheNewGlyphs) {
  testsupport::TTempDir dir;
  platform::THeadlessPlatform platform(dir.path);
  platform.display.Open("test", {1280, 720}, {1280, 720}, 0, true);
  TShellState state;
  TSettings settings;
  TInputState input;
  TGameView view(platform, state, settings, input);
  TCommandRouter router;
  RegisterSettingCommands(router, settings, [&view] { view.ApplyFontSettings(); });
  const auto shown = [&] {
    VOveruv& renderer = *view.Renderer();
    renderer.BeginCueList(true);
    // A grey ground, so black shadows and outlines show.
    renderer.AddFill(0, 0, 1280, 720, 0x808080, 1.0f, 0);
    renderer.AddDecoratedText(100, 100, 0, "Menu", 32, 32, 0xFFFFFF, settings.FontDecoration);
    view.Present(view.Compose());
    return platform.display.screen;
  };
  const std::vector<uint32_t> normal = shown();
  ASSERT_NE(normal, std::vector<uint32_t>(normal.size(), normal[0]))
      << "no text drawn: no Japanese font installed?";
  router.Run(cmd::kFontWidthBold);
  const std::vector<uint32_t> bold = shown();
  EXPECT_NE(bold, normal);
  router.Run(cmd::kDecorationNone);
  EXPECT_NE(shown(), bold);
  router.Run(cmd::kDecorationFrame);
  EXPECT_NE(shown(), bold);
  router.Run(cmd::kFontWidthNormal);
  router.Run(cmd::kDecorationShadow);
  EXPECT_EQ(shown(), normal);  // back to the start-up settings
}

}  // namespace
