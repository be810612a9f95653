#pragma once
#include "platform/sdl/sdlcontext.h"

namespace platform {

class TSdlDisplay : public TDisplay {
public:
  explicit TSdlDisplay(TSdlContext& context) : ctx(context) {}
  ~TSdlDisplay() override { Close(); }
  TSdlDisplay(const TSdlDisplay&) = delete;
  TSdlDisplay& operator=(const TSdlDisplay&) = delete;

  bool Open(const std::string& caption, TSize client, bool software) override;
  void SetClientSize(TSize client) override;
  TSize DesktopSize() override;
  std::vector<TSize> DisplayModes() override;
  bool SetFullScreen(bool on) override;
  void ShowFullScreenMenu(bool shown) override;
  int32_t MenuBarHeight() override { return ctx.menuBarHeight; }
  void SetMenu(const TMenuModel& model) override;
  void SetCursor(TCursorShape shape) override;
  void Present(const TPicture& picture, std::span<const TRect> rects) override;
  void Close() override;

private:
  // Starts SDL's video system once; the desktop size and display modes need
  // it as much as the window does.
  bool StartVideo();
  void CreatePictureTexture();

  TSdlContext& ctx;
  bool videoTried = false;
  bool videoStarted = false;
  SDL_Cursor* arrow = nullptr;
  SDL_Cursor* busy = nullptr;
};

class TSdlDialogs : public TDialogs {
public:
  explicit TSdlDialogs(TSdlContext& context) : ctx(context) {}
  int32_t Run(const TDialog& dialog) override;

private:
  TSdlContext& ctx;
};

}  // namespace platform
