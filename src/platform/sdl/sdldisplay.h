/*
 * Gives the platform its window and its dialogs as two objects that borrow one TSdlContext, which
 * must outlive both. Open has to succeed before there is a window to act on; the setters then
 * change the shared context, and Present draws from it.
 */
#pragma once
#include "platform/sdl/sdlcontext.h"

namespace platform {

class TSdlDisplay : public TDisplay {
public:
  explicit TSdlDisplay(TSdlContext& context) : ctx(context) {}
  ~TSdlDisplay() override { Close(); }
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  bool Open(const std::string& caption, TSize picture, TSize window, int32_t monitor, bool software) override;
  void SetWindowSize(TSize window) override;
  // The size below the menu bar, in window units; while maximised or full screen it stays the last
  // normal size.
  TSize WindowSize() override;
  TSize DesktopSize(int32_t monitor) override;
  int32_t Monitor() override;
  bool SetFullScreen(bool on) override;
  void SetScaling(TScaleFilter filter, uint32_t barColour) override;
  void SetMenu(const TMenuModel& model) override;
  void SetCursor(TCursorShape shape) override;
  void MovePointer(int32_t x, int32_t y) override;
  void OpenMenuBar() override;
  void Present(const TPicture& picture, std::span<const TRect> rects) override;
  void Close() override;

private:
  // Starts SDL's video system once; the desktop size and display modes need
  // it as much as the window does.
  bool StartVideo();

  TSdlContext& ctx;
  // Set before the first attempt, so a failed start is remembered and later calls return false
  // without repeating the retry delays.
  bool videoTried = false;
  bool videoStarted = false;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* busy = nullptr;
};

class TSdlDialogs : public TDialogs {
public:
  explicit TSdlDialogs(TSdlContext& context) : ctx(context) {}
  int32_t Run(const TDialog& dialog) override;
  TBindingChoice ChooseBinding(const TBindingsDialog& dialog) override;

private:
  TSdlContext& ctx;
};

}  // namespace platform
