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

void DrawMenuItems(const std::vector<TMenuItem>& items, std::deque<TEvent>& posted) {
  for (const TMenuItem& item : items) {
    if (item.separator) {
      ImGui::Separator();
      continue;
    }
    std::string shortcut;
    const std::string label = MenuLabel(item.text, &shortcut) + "##" + std::to_string(item.id);
    if (!item.children.empty()) {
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

SDL_Rect TSdlContext::PictureArea() const {
  if (!fullScreen) return {0, menuBarHeight, client.width, client.height};
  int width = client.width;
  int height = client.height;
  SDL_GetWindowSize(window, &width, &height);
  const double scale =
      std::min(static_cast<double>(width) / client.width, static_cast<double>(height) / client.height);
  const int pictureWidth = static_cast<int>(client.width * scale);
  const int pictureHeight = static_cast<int>(client.height * scale);
  SDL_Rect area{(width - pictureWidth) / 2, (height - pictureHeight) / 2, pictureWidth, pictureHeight};
  if (fullScreenMenu) area.y += menuBarHeight;
  return area;
}

void TSdlContext::ToClient(int32_t windowX, int32_t windowY, int32_t& x, int32_t& y) const {
  const SDL_Rect area = PictureArea();
  x = static_cast<int32_t>(std::floor(static_cast<double>(windowX - area.x) * client.width / area.w));
  y = static_cast<int32_t>(std::floor(static_cast<double>(windowY - area.y) * client.height / area.h));
}

void TSdlContext::Redraw(const std::function<void()>& extraUi) {
  uiFont.Refresh();
  ImGui_ImplSDLRenderer_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (MenuBarVisible() && ImGui::BeginMainMenuBar()) {
    DrawMenuItems(menu.popups, posted);
    ImGui::EndMainMenuBar();
  }
  if (extraUi) extraUi();
  ImGui::Render();
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  const SDL_Rect target = PictureArea();
  SDL_RenderCopy(renderer, picture, nullptr, &target);
  ImGui_ImplSDLRenderer_RenderDrawData(ImGui::GetDrawData());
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

}  // namespace

// A display server that is there can still refuse a connection for a moment
// (a busy X server): SDL then falls back as if there were none, so the start
// is tried a few times before the program gives up on a window.
bool TSdlDisplay::StartVideo() {
  constexpr int kAttempts = 5;
  constexpr uint32_t kRetryDelay = 100;  // milliseconds
  if (videoTried) return videoStarted;
  videoTried = true;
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

bool TSdlDisplay::Open(const std::string& caption, TSize client, bool software) {
  if (!StartVideo()) {
    std::fprintf(stderr, "orv: no display to open a window on (%s); use --headless to run without one\n",
                 SDL_GetError());
    return false;
  }
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // The software renderer draws into the window's own X11 image; without
  // this SDL would put an OpenGL context behind it and load the GL stack.
  if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  ctx.client = client;
  ctx.window = SDL_CreateWindow(caption.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, client.width,
                                client.height + ctx.menuBarHeight, SDL_WINDOW_SHOWN);
  if (!ctx.window) {
    std::fprintf(stderr, "orv: cannot open the window: %s\n", SDL_GetError());
    return false;
  }
  ctx.renderer =
      SDL_CreateRenderer(ctx.window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  if (!ctx.renderer) ctx.renderer = SDL_CreateRenderer(ctx.window, -1, SDL_RENDERER_SOFTWARE);
  if (!ctx.renderer) return false;
  CreatePictureTexture();

  IMGUI_CHECKVERSION();
  // ImGui's blocks go through the large-block functions: the atlas texture
  // lies on large pages, and the menu font's mapping is freed there.
  ImGui::SetAllocatorFunctions([](size_t bytes, void*) { return LargeBlockMalloc(bytes); },
                               [](void* block, void*) { LargeBlockFree(block); });
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  ctx.uiFont.Open(kUiFontSize);
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForSDLRenderer(ctx.window);
  ImGui_ImplSDLRenderer_Init(ctx.renderer);
  arrow = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
  busy = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAITARROW);
  return true;
}

void TSdlDisplay::CreatePictureTexture() {
  if (ctx.picture) SDL_DestroyTexture(ctx.picture);
  // RGB888 is B, G, R, X in memory on little-endian machines: the engine's
  // pixels go up as they are.
  ctx.picture = SDL_CreateTexture(ctx.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                  ctx.client.width, ctx.client.height);
  SDL_SetTextureBlendMode(ctx.picture, SDL_BLENDMODE_NONE);
}

void TSdlDisplay::SetClientSize(TSize client) {
  if (!ctx.window || client == ctx.client) return;
  ctx.client = client;
  SDL_SetWindowSize(ctx.window, client.width, client.height + ctx.menuBarHeight);
  CreatePictureTexture();
  ctx.uiFramesPending = 2;
}

TSize TSdlDisplay::DesktopSize() {
  SDL_DisplayMode mode;
  if (!StartVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0) return {};
  return {mode.w, mode.h};
}

std::vector<TSize> TSdlDisplay::DisplayModes() {
  std::vector<TSize> modes;
  const int count = StartVideo() ? SDL_GetNumDisplayModes(0) : 0;
  for (int i = 0; i < count; ++i) {
    SDL_DisplayMode mode;
    if (SDL_GetDisplayMode(0, i, &mode) == 0) modes.push_back({mode.w, mode.h});
  }
  return modes;
}

bool TSdlDisplay::SetFullScreen(bool on) {
  if (!ctx.window || on == ctx.fullScreen) return ctx.window != nullptr;
  ctx.uiFramesPending = 2;
  if (!on) {
    ctx.fullScreen = false;
    ctx.fullScreenMenu = false;
    SDL_SetWindowFullscreen(ctx.window, 0);
    SDL_SetWindowSize(ctx.window, ctx.client.width, ctx.client.height + ctx.menuBarHeight);
    return true;
  }
  // The display mode of exactly the client size when the screen has one;
  // otherwise the desktop's own mode with the picture scaled.
  Uint32 flags = SDL_WINDOW_FULLSCREEN_DESKTOP;
  for (const TSize& mode : DisplayModes()) {
    if (mode == ctx.client) {
      SDL_DisplayMode exact{};
      exact.w = mode.width;
      exact.h = mode.height;
      SDL_DisplayMode closest;
      if (SDL_GetClosestDisplayMode(0, &exact, &closest) && closest.w == mode.width &&
          closest.h == mode.height) {
        SDL_SetWindowDisplayMode(ctx.window, &closest);
        SDL_SetWindowSize(ctx.window, mode.width, mode.height);
        flags = SDL_WINDOW_FULLSCREEN;
      }
      break;
    }
  }
  if (SDL_SetWindowFullscreen(ctx.window, flags) != 0) return false;
  ctx.fullScreen = true;
  return true;
}

void TSdlDisplay::ShowFullScreenMenu(bool shown) {
  ctx.fullScreenMenu = shown;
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

void TSdlDisplay::Present(const TPicture& picture, std::span<const TRect> rects) {
  if (!ctx.renderer) return;
  bool changed = false;
  for (const TRect& r : rects) {
    const int32_t left = std::max(0, r.left);
    const int32_t top = std::max(0, r.top);
    const int32_t right = std::min({r.right, ctx.client.width, picture.width});
    const int32_t bottom = std::min({r.bottom, ctx.client.height, picture.height});
    if (left >= right || top >= bottom) continue;
    const SDL_Rect area{left, top, right - left, bottom - top};
    const uint32_t* first =
        picture.pixels + static_cast<size_t>(top) * static_cast<size_t>(picture.pitch) + left;
    SDL_UpdateTexture(ctx.picture, &area, first, picture.pitch * 4);
    changed = true;
  }
  if (!changed && ctx.uiFramesPending <= 0) return;
  if (ctx.uiFramesPending > 0) --ctx.uiFramesPending;
  ctx.Redraw();
}

void TSdlDisplay::Close() {
  if (!ctx.window) return;
  ImGui_ImplSDLRenderer_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
  if (arrow) SDL_FreeCursor(arrow);
  if (busy) SDL_FreeCursor(busy);
  SDL_DestroyTexture(ctx.picture);
  SDL_DestroyRenderer(ctx.renderer);
  SDL_DestroyWindow(ctx.window);
  ctx.window = nullptr;
  ctx.renderer = nullptr;
  ctx.picture = nullptr;
}

}  // namespace platform
