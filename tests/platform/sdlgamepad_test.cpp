// A virtual gamepad (SDL's virtual joystick, mapped by its game-controller
// layer) in the real window: its buttons, triggers and sticks reach the
// engine as the actions' keys, commands and wheel notches, plugged in after
// the window opened and again after it was pulled out.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/platform.h"
#include "resources/commandids.h"
#include "shell/inputmapper.h"

namespace {

using platform::TEvent;
using K = TEvent::TKind;

constexpr uint32_t kSettleMs = 150;

class SdlGamepadTest : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    // The test's window need not hold the focus for the pad to reach it.
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
    sdl = platform::CreateSdlPlatform();
    ASSERT_TRUE(sdl->Display().Open("orv test", {1280, 720}, {640, 360}, 0, true));
    Plug();
  }
  void TearDown() override {
    if (joystick) Unplug();
  }

  void Plug() {
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr) << SDL_GetError();
    // The triggers rest released.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_JOYSTICK_AXIS_MIN);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
    Collect();
  }
  void Unplug() {
    const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
    SDL_JoystickClose(joystick);
    joystick = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
    Collect();
  }

  // What the engine receives over a short while: the platform's messages
  // through the input mapper, without the timer and the window's own.
  std::vector<TEvent> Collect() {
    std::vector<TEvent> received;
    const uint32_t start = SDL_GetTicks();
    while (SDL_GetTicks() - start < kSettleMs) {
      std::vector<TEvent> mapped;
      for (TEvent event; sdl->Events().Poll(event);) mapper.Map(event, SDL_GetTicks(), mapped);
      for (const TEvent& event : mapped) {
        if (event.kind == K::KeyDown || event.kind == K::KeyUp || event.kind == K::Command ||
            event.kind == K::Wheel)
          received.push_back(event);
      }
      SDL_Delay(5);
    }
    return received;
  }

  std::vector<TEvent> Press(SDL_GameControllerButton button) {
    SDL_JoystickSetVirtualButton(joystick, button, 1);
    std::vector<TEvent> received = Collect();
    SDL_JoystickSetVirtualButton(joystick, button, 0);
    for (const TEvent& event : Collect()) received.push_back(event);
    return received;
  }

  std::unique_ptr<platform::TPlatform> sdl;
  SDL_Joystick* joystick = nullptr;
  TInputMapper mapper{1280, 720};
};

TEST_F(SdlGamepadTest, ButtonsAndSticksReachTheEngineAsTheirActions) {
  std::vector<TEvent> received = Press(SDL_CONTROLLER_BUTTON_A);
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].kind, K::KeyDown);
  EXPECT_EQ(received[0].key, platform::TKey::Enter);
  EXPECT_EQ(received[1].kind, K::KeyUp);

  received = Press(SDL_CONTROLLER_BUTTON_START);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].command, cmd::kOpenConfiguration);

  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MAX);
  received = Collect();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].kind, K::Wheel);
  EXPECT_LT(received[0].wheelDelta, 0);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, SDL_JOYSTICK_AXIS_MIN);
  EXPECT_TRUE(Collect().empty());

  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, SDL_JOYSTICK_AXIS_MAX);
  received = Collect();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].kind, K::KeyDown);
  EXPECT_EQ(received[0].key, platform::TKey::Down);
  SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
  received = Collect();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].kind, K::KeyUp);
}

TEST_F(SdlGamepadTest, AGamepadPluggedInAgainWorksAgain) {
  Unplug();
  Plug();
  const std::vector<TEvent> received = Press(SDL_CONTROLLER_BUTTON_Y);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].command, cmd::kLogMode);
}

// B answers a modal dialog as Esc does: with its last button.
TEST_F(SdlGamepadTest, BAnswersADialogWithItsCancelButton) {
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 1);
  platform::TDialog dialog;
  dialog.caption = "test";
  dialog.lines = {"?"};
  dialog.buttons = {{1, "yes"}, {2, "no"}};
  EXPECT_EQ(sdl->Dialogs().Run(dialog), 2);
  SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_B, 0);
}

// Back opens the menu bar's first menu; the d-pad walks it and A chooses,
// and none of them reaches the game meanwhile.
TEST_F(SdlGamepadTest, TheMenuBarOpensForTheDPadAndA) {
  platform::TMenuModel menu;
  platform::TMenuItem popup;
  popup.text = "File";
  popup.children.push_back({7, "Quit"});
  menu.popups.push_back(popup);
  sdl->Display().SetMenu(menu);
  const std::vector<uint32_t> pixels(1280 * 720);
  const platform::TPicture picture{pixels.data(), 1280, 720, 1280};
  std::vector<TEvent> received;
  const auto frames = [&](int count) {
    for (int i = 0; i < count; ++i) {
      sdl->Display().Present(picture, {});
      for (TEvent event; sdl->Events().Poll(event);) {
        if (event.kind == K::Command || event.kind == K::PadDown) received.push_back(event);
      }
      SDL_Delay(20);
    }
  };
  sdl->Display().OpenMenuBar();
  frames(3);
  for (const SDL_GameControllerButton button : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A}) {
    SDL_JoystickSetVirtualButton(joystick, button, 1);
    frames(3);
    SDL_JoystickSetVirtualButton(joystick, button, 0);
    frames(3);
  }
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].kind, K::Command);
  EXPECT_EQ(received[0].command, 7);
}

}  // namespace
