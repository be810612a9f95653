#pragma once
// What the SDL managers share: the window, its renderer, the picture texture
// and the ImGui state that draws the menu bar and dialogs above it.
#include <SDL.h>

#include <deque>
#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/uifont.h"
#include "platform/ticker.h"

namespace platform {

struct TSdlContext {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* picture = nullptr;
  TSize client;
  int32_t menuBarHeight = 20;
  bool fullScreen = false;
  bool fullScreenMenu = false;
  TMenuModel menu;
  // Frames the UI still has to draw after input reached it; ImGui settles
  // hover and open states over a frame or two.
  int32_t uiFramesPending = 2;
  std::deque<TEvent> posted;
  TTicker ticker;
  TUiFont uiFont;

  // Draws the picture, the menu bar and whatever else the ImGui frame holds,
  // and presents. extraUi draws more widgets (a modal dialog) in the frame.
  void Redraw(const std::function<void()>& extraUi = {});
  // Where the picture lies in the window: below the menu bar in a window;
  // scaled to fit and centred in full screen, pushed down while the menu bar
  // is slid in.
  SDL_Rect PictureArea() const;
  bool MenuBarVisible() const { return !fullScreen || fullScreenMenu; }
  // Window pixel coordinates to client coordinates.
  void ToClient(int32_t windowX, int32_t windowY, int32_t& x, int32_t& y) const;
  // Translates one SDL event; false when it is not for the engine.
  bool Translate(const SDL_Event& in, TEvent& out);
};

// Strips Windows mnemonic markers ("(&R)" keeps "(R)", "&1280x720" gives
// "1280x720") and splits off the accelerator text after a tab.
std::string MenuLabel(const std::string& text, std::string* shortcut = nullptr);

// The path of a Japanese font for the UI, found through fontconfig; empty
// when none is installed.
std::string FindJapaneseUiFont();

}  // namespace platform
