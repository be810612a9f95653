#pragma once
// What the SDL managers share: the window, its renderer, the picture view
// and the ImGui state that draws the menu bar and dialogs above it.
#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/pictureview.h"
#include "platform/sdl/sdlgamepads.h"
#include "platform/sdl/uifont.h"
#include "platform/ticker.h"

namespace platform {

struct TSdlContext {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  TPictureView view;
  // The area below the menu bar as the player left it in the windowed, not
  // maximised state (window units).
  TSize normalWindow;
  // In window units; device pixels are uiScale times more on a hi-DPI screen.
  int32_t menuBarHeight = 20;
  float uiScale = 1.0f;
  // The renderer draws into the window's own image, which keeps what was
  // drawn: a frame may redraw and send only what changed.
  bool software = false;
  bool fullScreen = false;
  // In full screen: the menu bar is slid in over the top of the picture.
  bool fullScreenMenu = false;
  TMenuModel menu;
  // Frames the UI still has to draw after input reached it; ImGui settles
  // hover and open states over a frame or two.
  int32_t uiFramesPending = 2;
  std::deque<TEvent> posted;
  TTicker ticker;
  TUiFont uiFont;
  std::vector<SDL_Rect> drawnParts;
  TSdlGamepads gamepads;
  // The menu bar's first menu opens at the next frame.
  bool openMenuBar = false;

  // Draws the picture, the menu bar and whatever else the ImGui frame holds,
  // and presents. extraUi draws more widgets (a modal dialog) in the frame.
  void Redraw(const std::function<void()>& extraUi = {});
  // Device pixels per window unit (above 1 on a hi-DPI screen).
  float PixelScale() const;
  // The area the picture is fitted into, in device pixels: below the menu
  // bar in a window, the whole screen in full screen (the menu bar slides
  // in over it).
  SDL_Rect PictureArea() const;
  bool MenuBarVisible() const { return !fullScreen || fullScreenMenu; }
  // The full-screen menu bar or an open menu lies over the picture.
  bool UiOverPicture() const;
  // Window coordinates to picture coordinates, clamped to the picture;
  // false when the point lies outside the picture.
  bool ToPicture(int32_t windowX, int32_t windowY, int32_t& x, int32_t& y) const;
  // The window coordinates of the centre of a picture pixel.
  void FromPicture(int32_t x, int32_t y, int32_t& windowX, int32_t& windowY) const;
  // Records the player's size of the window after a change.
  void FollowWindowSize();
  // Slides the full-screen menu bar in while the pointer is at the top edge
  // or a menu is open; true when the pointer is over the bar.
  bool SlideMenuBar(int32_t windowY);
  // A menu of the menu bar is open (it holds the keys and the gamepad).
  bool MenuOpen() const;
  // Hands a gamepad button to the open menu as the key it stands for.
  void PadToMenu(const TEvent& pad);
  // Translates one SDL event; false when it is not for the engine.
  bool Translate(const SDL_Event& in, TEvent& out);
};

// The engine's key message for an SDL key event.
TEvent KeyEventOf(const SDL_KeyboardEvent& in);

// Strips Windows mnemonic markers ("(&R)" keeps "(R)", "&1280x720" gives
// "1280x720") and splits off the accelerator text after a tab.
std::string MenuLabel(const std::string& text, std::string* shortcut = nullptr);

// The path of a Japanese font for the UI, found through fontconfig; empty
// when none is installed.
std::string FindJapaneseUiFont();

}  // namespace platform
