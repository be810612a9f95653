// The real window under a virtual X server: the event pump, the pointer
// mapping and the exit question through a real modal dialog.
#include <SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>

#include "platform/platform.h"
#include "resources/dialogs.h"
#include "shell/displaymodes.h"
#include "shell/windowproc.h"

namespace {

using platform::TEvent;

class SdlPlatformTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    sdl = platform::CreateSdlPlatform();
    state.clientWidth = 640;
    state.clientHeight = 360;
    ASSERT_TRUE(sdl->Display().Open("orv test", {640, 360}, true));
  }

  static void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

  // The window manager's close button.
  static SDL_Event CloseButton() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    return event;
  }

  static SDL_Event Key(SDL_Keycode code) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = code;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(code);
    return event;
  }

  // Pumps until the queue is empty; true when a quit message came out.
  bool PumpAll(TWindowProc& proc) {
    bool quit = false;
    TEvent event;
    while (sdl->Events().Poll(event)) {
      if (event.kind == TEvent::TKind::Quit) quit = true;
      if (event.kind != TEvent::TKind::Timer) proc.Handle(event);
    }
    return quit;
  }

  std::unique_ptr<platform::TPlatform> sdl;
  TShellState state;
  TSettings settings;
  TInputState input;
};

TEST_F(SdlPlatformTest, PointerInASmallWindowMapsToTheLogicalScreen) {
  TWindowProc proc(state, settings, input, sdl->Events(), sdl->Dialogs(), {});
  SDL_Delay(100);
  PumpAll(proc);  // the pointer's real position arrives when the window appears
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 320;
  motion.motion.y = 180 + sdl->Display().MenuBarHeight();
  Push(motion);
  PumpAll(proc);
  EXPECT_EQ(input.mouseX, 640);
  EXPECT_EQ(input.mouseY, 360);
}

TEST_F(SdlPlatformTest, FullScreenScalesThePictureAndKeepsClientCoordinates) {
  TWindowProc proc(state, settings, input, sdl->Events(), sdl->Dialogs(), {});
  ASSERT_TRUE(sdl->Display().SetFullScreen(true));
  SDL_Delay(100);
  PumpAll(proc);
  const platform::TSize screen = sdl->Display().DesktopSize();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = screen.width / 2;
  motion.motion.y = screen.height / 2;
  Push(motion);
  PumpAll(proc);
  EXPECT_NEAR(input.mouseX, 640, 4);
  EXPECT_NEAR(input.mouseY, 360, 4);
  EXPECT_TRUE(sdl->Display().SetFullScreen(false));
}

TEST_F(SdlPlatformTest, ClosingAsksAndNoKeepsTheWindow) {
  TWindowProc proc(state, settings, input, sdl->Events(), sdl->Dialogs(), {});
  const SDL_Event close = CloseButton();
  Push(close);
  Push(Key(SDLK_ESCAPE));  // answers the exit question with "いいえ"
  EXPECT_FALSE(PumpAll(proc));

  Push(close);
  Push(Key(SDLK_RETURN));  // "はい"
  EXPECT_TRUE(PumpAll(proc));
}

TEST_F(SdlPlatformTest, WithoutConfirmationClosingIsImmediate) {
  settings.NoConfirmDialog = true;
  TWindowProc proc(state, settings, input, sdl->Events(), sdl->Dialogs(), {});
  Push(CloseButton());
  EXPECT_TRUE(PumpAll(proc));
}

// Logging out or Ctrl+C in the terminal quits as the confirmed menu quit
// does: no exit question, even when the player wants one.
TEST_F(SdlPlatformTest, TerminationSignalsQuitWithoutAsking) {
  TWindowProc proc(state, settings, input, sdl->Events(), sdl->Dialogs(), {});
  for (const int signal : {SIGTERM, SIGINT}) {
    ASSERT_EQ(std::raise(signal), 0);
    Push(Key(SDLK_ESCAPE));  // would answer an exit question with "いいえ"
    EXPECT_TRUE(PumpAll(proc)) << signal;
  }
}

TEST_F(SdlPlatformTest, PresentingAPictureSucceeds) {
  std::vector<uint32_t> pixels(640 * 360, 0x00FF8000);
  const platform::TRect all{0, 0, 640, 360};
  sdl->Display().Present({pixels.data(), 640, 360, 640}, std::span(&all, 1));
  sdl->Display().Present({pixels.data(), 640, 360, 640}, {});
  SUCCEED();
}

// On a 1920 x 1080 desktop with no settings file the first window is the
// largest size, 1280 x 720: the desktop's size is known before the window
// opens, so the fit rule has something to fit.
TEST(SdlFirstRun, TheFirstWindowIsTheLargestThatFitsTheDesktop) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const std::unique_ptr<platform::TPlatform> sdl = platform::CreateSdlPlatform();
  ASSERT_EQ(sdl->Display().DesktopSize(), (platform::TSize{1920, 1080}))
      << "run under xvfb-run -s \"-screen 0 1920x1080x24\"";
  TShellState state;
  TSettings settings;
  TDisplayModes modes(sdl->Display(), sdl->Dialogs(), state, settings, {});
  modes.FitToDesktop();
  EXPECT_EQ(state.clientWidth, 1280);
  EXPECT_EQ(state.clientHeight, 720);
  EXPECT_TRUE(sdl->Display().Open("orv test", {state.clientWidth, state.clientHeight}, true));
}

}  // namespace
