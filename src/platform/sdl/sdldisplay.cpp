#include "platform/sdl/sdldisplay.h"

#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <imgui_impl_sdlrenderer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/posix/largeblocks.h"

namespace platform {

namespace {

constexpr float kUiFontSize = 14.0f;

// Hands the font every text the menu bar can show.
void UseMenuTexts(const std::vector<TMenuItem>& items, TUiFont& font) {
  for (const TMenuItem& item : items) {
    std::string shortcut;
    font.Use(MenuLabel(item.text, &shortcut));
    font.Use(shortcut);
    UseMenuTexts(item.children, font);
  }
}

// openFirst opens the first popup, as the gamepad's menu button asks.
void DrawMenuItems(const std::vector<TMenuItem>& items, std::deque<TEvent>& posted, bool openFirst = false) {
  for (const TMenuItem& item : items) {
    if (item.separator) {
      ImGui::Separator();
      continue;
    }
    std::string shortcut;
    const std::string label = MenuLabel(item.text, &shortcut) + "##" + std::to_string(item.id);
    if (!item.children.empty()) {
      if (openFirst && &item == &items.front()) ImGui::OpenPopup(label.c_str());
      if (ImGui::BeginMenu(label.c_str(), !item.grayed)) {
        DrawMenuItems(item.children, posted);
        ImGui::EndMenu();
      }
    } else if (ImGui::MenuItem(label.c_str(), shortcut.empty() ? nullptr : shortcut.c_str(), item.checked,
                               !item.grayed)) {
      TEvent command;
      command.kind = TEvent::TKind::Command;
      command.command = item.id;
      posted.push_back(command);
    }
  }
}

}  // namespace

float TSdlContext::PixelScale() const {
  int windowWidth = 0, windowHeight = 0, pixelWidth = 0, pixelHeight = 0;
  SDL_GetWindowSize(window, &windowWidth, &windowHeight);
  if (SDL_GetRendererOutputSize(renderer, &pixelWidth, &pixelHeight) != 0 || windowWidth <= 0) return 1.0f;
  return static_cast<float>(pixelWidth) / static_cast<float>(windowWidth);
}

SDL_Rect TSdlContext::PictureArea() const {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  if (fullScreen) return {0, 0, width, height};
  const int bar = static_cast<int>(std::lround(menuBarHeight * PixelScale()));
  return {0, bar, width, std::max(0, height - bar)};
}

bool TSdlContext::ToPicture(int32_t windowX, int32_t windowY, int32_t& x, int32_t& y) const {
  const float scale = PixelScale();
  const SDL_Rect area = view.Destination(PictureArea());
  const TSize picture = view.PictureSize();
  if (area.w <= 0 || area.h <= 0) return false;
  const double pixelX = windowX * scale - area.x;
  const double pixelY = windowY * scale - area.y;
  const auto mapped = [](double pixel, int span, int size) {
    return static_cast<int32_t>(std::floor(pixel * size / span));
  };
  x = mapped(pixelX, area.w, picture.width);
  y = mapped(pixelY, area.h, picture.height);
  const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
  x = std::clamp(x, 0, picture.width - 1);
  y = std::clamp(y, 0, picture.height - 1);
  return inside;
}

void TSdlContext::FromPicture(int32_t x, int32_t y, int32_t& windowX, int32_t& windowY) const {
  const float scale = PixelScale();
  const SDL_Rect area = view.Destination(PictureArea());
  const TSize picture = view.PictureSize();
  if (picture.width <= 0 || picture.height <= 0 || scale <= 0.0f) return;
  const auto mapped = [](int32_t pixel, int size, int span, int start) {
    return start + (pixel + 0.5) * span / size;
  };
  windowX = static_cast<int32_t>(mapped(x, picture.width, area.w, area.x) / scale);
  windowY = static_cast<int32_t>(mapped(y, picture.height, area.h, area.y) / scale);
}

void TSdlContext::FollowWindowSize() {
  if (fullScreen || (SDL_GetWindowFlags(window) & (SDL_WINDOW_MAXIMIZED | SDL_WINDOW_FULLSCREEN)) != 0)
    return;
  int width = 0, height = 0;
  SDL_GetWindowSize(window, &width, &height);
  normalWindow = {width, std::max(0, height - menuBarHeight)};
}

bool TSdlContext::UiOverPicture() const {
  return fullScreenMenu || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

bool TSdlContext::SlideMenuBar(int32_t windowY) {
  if (!fullScreen) return false;
  const bool menuOpen = ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
  const bool shown = windowY < menuBarHeight || (fullScreenMenu && menuOpen);
  if (shown != fullScreenMenu) {
    fullScreenMenu = shown;
    uiFramesPending = 2;
  }
  return shown && windowY < menuBarHeight;
}

void TSdlContext::Redraw(const std::function<void()>& extraUi) {
  const float scale = PixelScale();
  if (scale != uiScale) {
    uiScale = scale;
    uiFont.SetScale(scale);
  }
  uiFont.Refresh();
  // An open menu or dialog answers the arrow keys, Space and Escape (and the
  // gamepad's d-pad, A and B, handed on as those keys); otherwise the keys
  // are the game's alone, and Alt does not wake the menu bar.
  ImGuiIO& io = ImGui::GetIO();
  if (MenuOpen() || extraUi) {
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
  } else {
    io.ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
  }
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (MenuBarVisible() && ImGui::BeginMainMenuBar()) {
    DrawMenuItems(menu.popups, posted, openMenuBar);
    openMenuBar = false;
    ImGui::EndMainMenuBar();
  }
  if (extraUi) extraUi();
  ImGui::Render();
  view.Draw(PictureArea());
  // The UI is laid out in window units; the renderer scales it to device
  // pixels, and the font was rasterised at that scale.
  SDL_RenderSetScale(renderer, uiScale, uiScale);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderPresent(renderer);
}

namespace {

// Without an X server or Wayland SDL falls back to drivers that show nothing;
// a window there would run unseen, so only a player who asks for one by
// SDL_VIDEODRIVER gets it.
bool DrawsNowhere() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver && !SDL_getenv("SDL_VIDEODRIVER") &&
         (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

// The smallest area below the menu bar a player can drag the window to.
constexpr int32_t kMinimumWindowWidth = 320, kMinimumWindowHeight = 180;

// On a Wayland desktop the program is a native Wayland client (SDL prefers
// X11, which would run it through XWayland); a driver the player names in
// SDL_VIDEODRIVER still wins.
void PreferWayland() {
  if (SDL_getenv("WAYLAND_DISPLAY") && !SDL_getenv("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland,x11");
}

int32_t ExistingMonitor(int32_t monitor) {
  const int count = SDL_GetNumVideoDisplays();
  return monitor >= 0 && monitor < count ? monitor : 0;
}

}  // namespace

// A display server that is there can still refuse a connection for a moment
// (a busy X server): SDL then falls back as if there were none, so the start
// is tried a few times before the program gives up on a window.
bool TSdlDisplay::StartVideo() {
  constexpr int kAttempts = 5;
  constexpr uint32_t kRetryDelay = 100;  // milliseconds
  if (videoTried) return videoStarted;
  videoTried = true;
  PreferWayland();
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    if (attempt > 0) SDL_Delay(kRetryDelay);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    if (!DrawsNowhere()) {
      videoStarted = true;
      return true;
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  SDL_SetError("no X server or Wayland display");
  return false;
}

bool TSdlDisplay::Open(const std::string& caption, TSize picture, TSize window, int32_t monitor,
                       bool software) {
  if (!StartVideo()) {
    std::fprintf(stderr, "orv: no display to open a window on (%s); use --headless to run without one\n",
                 SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Under X11 the software renderer draws into the window's own image;
  // without this SDL would put an OpenGL context behind it and load the GL
  // stack. Wayland has no such image: there SDL's own way must stay.
  if (software && SDL_strcmp(SDL_GetCurrentVideoDriver(), "x11") == 0)
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const int position = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(ExistingMonitor(monitor)));
  ctx.window =
      SDL_CreateWindow(caption.c_str(), position, position, window.width, window.height + ctx.menuBarHeight,
                       SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!ctx.window) {
    std::fprintf(stderr, "orv: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  SDL_SetWindowMinimumSize(ctx.window, kMinimumWindowWidth, kMinimumWindowHeight + ctx.menuBarHeight);
  ctx.normalWindow = window;
  ctx.renderer =
      SDL_CreateRenderer(ctx.window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  if (!ctx.renderer) ctx.renderer = SDL_CreateRenderer(ctx.window, -1, SDL_RENDERER_SOFTWARE);
  if (!ctx.renderer) return false;
  SDL_RendererInfo info;
  ctx.software = SDL_GetRendererInfo(ctx.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  ctx.view.Open(ctx.renderer, picture);

  IMGUI_CHECKVERSION();
  // ImGui's blocks go through the large-block functions: the atlas texture
  // lies on large pages, and the menu font's mapping is freed there.
  ImGui::SetAllocatorFunctions([](size_t bytes, void*) { return LargeBlockMalloc(bytes); },
                               [](void* block, void*) { LargeBlockFree(block); });
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  ctx.uiScale = ctx.PixelScale();
  ctx.uiFont.Open(kUiFontSize, ctx.uiScale);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(ctx.window);
  ImGui_ImplSDLRenderer_Init(ctx.renderer);
  arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  busy = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
  return true;
}

void TSdlDisplay::SetWindowSize(TSize window) {
  if (!ctx.window) return;
  ctx.normalWindow = window;
  if (SDL_GetWindowFlags(ctx.window) & SDL_WINDOW_MAXIMIZED) SDL_RestoreWindow(ctx.window);
  SDL_SetWindowSize(ctx.window, window.width, window.height + ctx.menuBarHeight);
  ctx.uiFramesPending = 2;
}

TSize TSdlDisplay::WindowSize() { return ctx.normalWindow; }

TSize TSdlDisplay::DesktopSize(int32_t monitor) {
  SDL_Rect bounds;
  if (!StartVideo() || SDL_GetDisplayBounds(ExistingMonitor(monitor), &bounds) != 0) return {};
  return {bounds.w, bounds.h};
}

int32_t TSdlDisplay::Monitor() {
  const int index = ctx.window ? SDL_GetWindowDisplayIndex(ctx.window) : 0;
  return std::max(index, 0);
}

bool TSdlDisplay::SetFullScreen(bool on) {
  if (!ctx.window || on == ctx.fullScreen) return ctx.window != nullptr;
  ctx.uiFramesPending = 2;
  ctx.fullScreenMenu = false;
  if (!on) {
    ctx.fullScreen = false;
    SDL_SetWindowFullscreen(ctx.window, 0);
    SDL_SetWindowSize(ctx.window, ctx.normalWindow.width, ctx.normalWindow.height + ctx.menuBarHeight);
    return true;
  }
  // The desktop's own mode on the window's monitor: a mode switch fails on
  // Wayland, with several monitors and under servers that keep their mode.
  if (SDL_SetWindowFullscreen(ctx.window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
  ctx.fullScreen = true;
  return true;
}

void TSdlDisplay::SetScaling(TScaleFilter filter, uint32_t barColour) {
  ctx.view.SetScaling(filter, barColour);
  ctx.uiFramesPending = 2;
}

void TSdlDisplay::SetMenu(const TMenuModel& model) {
  ctx.menu = model;
  UseMenuTexts(ctx.menu.popups, ctx.uiFont);
  ctx.uiFramesPending = 2;
}

void TSdlDisplay::SetCursor(TCursorShape shape) {
  SDL_ShowCursor(shape == TCursorShape::Hidden ? SDL_DISABLE : SDL_ENABLE);
  if (shape == TCursorShape::Arrow && arrow) SDL_SetCursor(arrow);
  if (shape == TCursorShape::ArrowBusy && busy) SDL_SetCursor(busy);
}

void TSdlDisplay::MovePointer(int32_t x, int32_t y) {
  if (!ctx.window) return;
  int32_t windowX = 0, windowY = 0;
  ctx.FromPicture(x, y, windowX, windowY);
  SDL_WarpMouseInWindow(ctx.window, windowX, windowY);
}

void TSdlDisplay::OpenMenuBar() {
  if (!ctx.window || ctx.menu.popups.empty()) return;
  if (ctx.fullScreen) ctx.fullScreenMenu = true;
  ctx.openMenuBar = true;
  ctx.uiFramesPending = 2;
}

void TSdlDisplay::Present(const TPicture& picture, std::span<const TRect> rects) {
  if (!ctx.renderer) return;
  const bool changed = ctx.view.Update(picture, rects);
  if (!changed && ctx.uiFramesPending <= 0) return;
  // A frame that changed only the picture, in a window whose image keeps
  // the rest (no menu bar or open menu over the picture): only the changed
  // parts are drawn and sent to the screen.
  if (ctx.uiFramesPending <= 0 && ctx.software && !ctx.UiOverPicture() &&
      ctx.view.DrawChanged(ctx.PictureArea(), ctx.drawnParts)) {
    SDL_RenderFlush(ctx.renderer);
    SDL_UpdateWindowSurfaceRects(ctx.window, ctx.drawnParts.data(), static_cast<int>(ctx.drawnParts.size()));
    return;
  }
  if (ctx.uiFramesPending > 0) --ctx.uiFramesPending;
  ctx.Redraw();
}

void TSdlDisplay::Close() {
  if (!ctx.window) return;
  // A window whose renderer could not be made never got its UI.
  if (ImGui::GetCurrentContext()) {
    ImGui_ImplSDLRenderer_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  if (arrow) SDL_FreeCursor(arrow);
  if (busy) SDL_FreeCursor(busy);
  ctx.view.Close();
  SDL_DestroyRenderer(ctx.renderer);
  SDL_DestroyWindow(ctx.window);
  ctx.window = nullptr;
  ctx.renderer = nullptr;
}

}  // namespace platform
