// The real window under a virtual X server: the event pump, the pointer
// mapping and the exit question through a real modal dialog.
#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <csignal>
#include <cstdlib>

#include "app/pngfile.h"
#include "platform/platform.h"
#include "resources/commandids.h"
#include "resources/dialogs.h"
#include "shell/displaymodes.h"
#include "shell/frameloop.h"
#include "shell/menubar.h"
#include "shell/windowproc.h"
#include "support/files.h"
#include "support/tempdir.h"

namespace {

using platform::TEvent;

constexpr int32_t kMenuBarHeight = 20;

class SdlPlatformTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    sdl = platform::CreateSdlPlatform();
    ASSERT_TRUE(sdl->Display().Open("orv test", {1280, 720}, {640, 360}, 0, true));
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
  motion.motion.y = 180 + kMenuBarHeight;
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
  const platform::TSize screen = sdl->Display().DesktopSize(0);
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

// Ctrl+Shift+C is the copy key and Ctrl+C stays the screen capture; the
// clipboard holds the page's UTF-8 text as the desktop hands it back.
TEST_F(SdlPlatformTest, CtrlShiftCCopiesThroughTheDesktopClipboard) {
  // The window's own first events (the focus, the pointer) come first.
  SDL_Delay(100);
  for (TEvent event; sdl->Events().Poll(event);) {
  }
  SDL_Event key = Key(SDLK_c);
  key.key.keysym.mod = KMOD_LCTRL | KMOD_LSHIFT;
  Push(key);
  TEvent event;
  while (sdl->Events().Poll(event) && event.kind != TEvent::TKind::KeyDown) {
  }
  ASSERT_EQ(event.kind, TEvent::TKind::KeyDown);
  EXPECT_TRUE(event.ctrl && event.shift);
  TInputMapper mapper(1280, 720);
  std::vector<TEvent> mapped;
  mapper.Map(event, 0, mapped);
  event.shift = false;
  mapper.Map(event, 0, mapped);
  ASSERT_EQ(mapped.size(), 2u);
  EXPECT_EQ(mapped[0].command, cmd::kCopyPage);
  EXPECT_EQ(mapped[1].command, cmd::kCapture);

  const std::string page = "ミナ\u3000こんばんは。\n今夜は星がよく見えるね。";
  ASSERT_TRUE(sdl->Clipboard().SetText(page));
  char* held = SDL_GetClipboardText();
  EXPECT_EQ(std::string(held), page);
  SDL_free(held);
  EXPECT_EQ(sdl->Clipboard().Text(), page);
}

TEST_F(SdlPlatformTest, PresentingAPictureSucceeds) {
  std::vector<uint32_t> pixels(640 * 360, 0x00FF8000);
  const platform::TRect all{0, 0, 640, 360};
  sdl->Display().Present({pixels.data(), 640, 360, 640}, std::span(&all, 1));
  sdl->Display().Present({pixels.data(), 640, 360, 640}, {});
  SUCCEED();
}

// The UI font holds Latin text from the start and the menus' own characters
// once they are set, but not the thousands of others the font has.
TEST_F(SdlPlatformTest, TheUiFontHoldsTheCharactersTheMenusUse) {
  platform::TMenuModel menu;
  platform::TMenuItem popup;
  popup.text = "\u30B7\u30B9\u30C6\u30E0(&S)";  // システム
  platform::TMenuItem item;
  item.id = 1;
  item.text = "\u7D42\u4E86\tAlt+F4";  // 終了
  popup.children.push_back(item);
  menu.popups.push_back(popup);
  sdl->Display().SetMenu(menu);
  std::vector<uint32_t> pixels(640 * 360, 0);
  const platform::TRect all{0, 0, 640, 360};
  sdl->Display().Present({pixels.data(), 640, 360, 640}, std::span(&all, 1));
  const ImFont* font = ImGui::GetIO().Fonts->Fonts[0];
  for (ImWchar c : {ImWchar('A'), ImWchar('4'), ImWchar(0x30B7), ImWchar(0x7D42), ImWchar(0x4E86)}) {
    EXPECT_NE(font->FindGlyphNoFallback(c), nullptr) << c;
  }
  EXPECT_EQ(font->FindGlyphNoFallback(ImWchar(0x6F22)), nullptr);  // 漢, used nowhere
}

// The newest window of the process: the one the test's platform opened.
SDL_Window* NewestWindow() {
  SDL_Window* newest = nullptr;
  for (Uint32 id = 1; id < 256; ++id) {
    if (SDL_Window* window = SDL_GetWindowFromID(id)) newest = window;
  }
  return newest;
}

// ORV_UPDATE_EXPECTED=1 in the environment rewrites the golden pictures after
// an intended change (look at them before committing).
bool UpdateExpected() {
  const char* value = std::getenv("ORV_UPDATE_EXPECTED");
  return value != nullptr && std::string(value) != "" && std::string(value) != "0";
}

// The program's menu bar drawn by the UI layer with its "サウンド" menu
// opened by a click, compared with a golden picture (looked at once by eye: Japanese
// texts, mnemonics in brackets, the separator and the popup arrows).
TEST_F(SdlPlatformTest, AnOpenedMenuLooksAsItShould) {
  TWindowProc proc(state, settings, input, sdl->Events(), sdl->Dialogs(), {});
  TDisplayModes modes(sdl->Display(), sdl->Dialogs(), settings);
  const TSaveMenuServices noSaves;
  const TMenuBar menuBar(sdl->Display(), settings, state, modes, noSaves,
                         {{"ミナ", "カイ", "ソラ", "その他"}, {}});
  const std::vector<uint32_t> black(640 * 360, 0);
  const platform::TRect all{0, 0, 640, 360};
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      PumpAll(proc);
      sdl->Display().Present({black.data(), 640, 360, 640}, std::span(&all, 1));
    }
  };
  frames(3);
  // The UI reads the real pointer position: move it onto "サウンド".
  SDL_Window* window = NewestWindow();
  SDL_WarpMouseInWindow(window, 290, 10);
  frames(3);
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event event{};
    event.type = type;
    event.button.x = 290;
    event.button.y = 10;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    Push(event);
    frames(3);
  }
  SDL_Renderer* renderer = SDL_GetRenderer(window);
  ASSERT_NE(renderer, nullptr);
  constexpr int kWidth = 640;
  constexpr int kHeight = 200;
  std::vector<uint32_t> pixels(kWidth * kHeight);
  const SDL_Rect area{0, 0, kWidth, kHeight};
  ASSERT_EQ(SDL_RenderReadPixels(renderer, &area, SDL_PIXELFORMAT_RGB888, pixels.data(), kWidth * 4), 0);

  const std::filesystem::path golden = ORV_SOURCE_DIR "/tests/platform/golden/openedmenu.png";
  if (UpdateExpected()) {
    ASSERT_TRUE(WritePng(golden, pixels.data(), kWidth, kHeight, kWidth));
  }
  testsupport::TTempDir dir;
  ASSERT_TRUE(WritePng(dir.path / "shown.png", pixels.data(), kWidth, kHeight, kWidth));
  EXPECT_EQ(testsupport::ReadText(dir.path / "shown.png"), testsupport::ReadText(golden))
      << "the menu differs from " << golden << "; rerun with ORV_UPDATE_EXPECTED=1 after a deliberate change";

  // While the menu is open the pointer is the menu's: the game sees no move.
  const int32_t mouseX = input.mouseX;
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 500;
  motion.motion.y = 300;
  Push(motion);
  PumpAll(proc);
  EXPECT_EQ(input.mouseX, mouseX);
}

// On a 1920 x 1080 desktop with no settings file the first window is the
// largest size, 1280 x 720: the desktop's size is known before the window
// opens, so the fit rule has something to fit.
TEST(SdlFirstRun, TheFirstWindowIsTheLargestThatFitsTheDesktop) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
  const std::unique_ptr<platform::TPlatform> sdl = platform::CreateSdlPlatform();
  ASSERT_EQ(sdl->Display().DesktopSize(0), (platform::TSize{1920, 1080}))
      << "run under xvfb-run -s \"-screen 0 1920x1080x24\"";
  TSettings settings;
  TDisplayModes modes(sdl->Display(), sdl->Dialogs(), settings);
  modes.FitToDesktop();
  EXPECT_EQ(modes.WindowSize(), (platform::TSize{1280, 720}));
  EXPECT_TRUE(sdl->Display().Open("orv test", {1280, 720}, modes.WindowSize(), 0, true));
}

}  // namespace
