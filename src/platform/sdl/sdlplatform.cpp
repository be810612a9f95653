#include <imgui.h>
#include <imgui_impl_sdl.h>

#include <chrono>
#include <optional>
#include <thread>

#include "platform/audio/audiodevice.h"
#include "platform/fonts/glyphrasteriser.h"
#include "platform/fonts/textshaper.h"
#include "platform/posix/largeblocks.h"
#include "platform/posix/system.h"
#include "platform/sdl/sdldisplay.h"
#include "platform/speech/speech.h"

namespace platform {

namespace {

// A monotonic millisecond clock.
class TSdlClock : public TClock {
public:
  uint32_t Now() override {
    const auto elapsed = std::chrono::steady_clock::now() - start;
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
  }
  void Sleep(uint32_t milliseconds) override {
    if (milliseconds == 0) {
      std::this_thread::yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }
  }

private:
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

TKey KeyOf(SDL_Keycode code) {
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return TKey::Enter;
    case SDLK_SPACE:
      return TKey::Space;
    case SDLK_ESCAPE:
      return TKey::Escape;
    case SDLK_UP:
      return TKey::Up;
    case SDLK_DOWN:
      return TKey::Down;
    case SDLK_LEFT:
      return TKey::Left;
    case SDLK_RIGHT:
      return TKey::Right;
    case SDLK_PAGEUP:
      return TKey::PageUp;
    case SDLK_PAGEDOWN:
      return TKey::PageDown;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return TKey::Control;
    default:
      return TKey::Other;
  }
}

TButton ButtonOf(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_RIGHT:
      return TButton::Right;
    case SDL_BUTTON_MIDDLE:
      return TButton::Middle;
    case SDL_BUTTON_X1:
      return TButton::X1;
    case SDL_BUTTON_X2:
      return TButton::X2;
    default:
      return TButton::Left;
  }
}

std::optional<SDL_Keycode> MenuKeyOf(TPadButton button) {
  switch (button) {
    case TPadButton::A:
      return SDLK_SPACE;  // the UI's activation key
    case TPadButton::B:
    case TPadButton::Back:
      return SDLK_ESCAPE;
    case TPadButton::Up:
      return SDLK_UP;
    case TPadButton::Down:
      return SDLK_DOWN;
    case TPadButton::Left:
      return SDLK_LEFT;
    case TPadButton::Right:
      return SDLK_RIGHT;
    default:
      return std::nullopt;
  }
}

// The first code point of a UTF-8 text.
uint32_t FirstCodePoint(const char* text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  if (p[0] < 0x80) return p[0];
  return 0xFFFD;  // only ASCII characters matter to the game
}

class TSdlEvents : public TEventQueue {
public:
  TSdlEvents(TSdlContext& context, TClock& clockSource) : ctx(context), clock(clockSource) {}

  bool Poll(TEvent& event) override {
    if (!ctx.posted.empty()) {
      event = ctx.posted.front();
      ctx.posted.pop_front();
      return true;
    }
    SDL_Event in;
    while (SDL_PollEvent(&in)) {
      if (ctx.window) ImGui_ImplSDL2_ProcessEvent(&in);
      if (ctx.Translate(in, event)) return true;
      if (!ctx.posted.empty()) return Poll(event);
    }
    if (ctx.ticker.Due(clock.Now())) {
      event = TEvent{};
      event.kind = TEvent::TKind::Timer;
      return true;
    }
    return false;
  }
  void Post(const TEvent& event) override { ctx.posted.push_back(event); }

private:
  TSdlContext& ctx;
  TClock& clock;
};

// SDL owns the selection while the program runs (X11, Wayland).
class TSdlClipboard : public TClipboard {
public:
  bool SetText(const std::string& utf8) override { return SDL_SetClipboardText(utf8.c_str()) == 0; }
  std::string Text() override {
    char* text = SDL_GetClipboardText();
    std::string copy = text ? text : "";
    SDL_free(text);
    return copy;
  }
};

class TSdlPlatform : public TPlatform {
public:
  TSdlPlatform() {
    // SDL's textures and window surfaces are whole pictures: they go on
    // large pages (see largeblocks.h).
    SDL_SetMemoryFunctions(LargeBlockMalloc, LargeBlockCalloc, LargeBlockRealloc, LargeBlockFree);
    SDL_Init(SDL_INIT_EVENTS);
    ctx.gamepads.Start();
  }
  ~TSdlPlatform() override {
    display.Close();
    SDL_Quit();
  }
  TSdlPlatform(const TSdlPlatform&) = delete;
  TSdlPlatform& operator=(const TSdlPlatform&) = delete;

  TClock& Clock() override { return clock; }
  TEventQueue& Events() override { return events; }
  TDisplay& Display() override { return display; }
  TDialogs& Dialogs() override { return dialogs; }
  TSystem& System() override { return system; }
  TClipboard& Clipboard() override { return clipboard; }
  TSpeech& Speech() override { return *speech; }
  std::unique_ptr<TAudioDevice> OpenAudio() override { return CreateSdlAudioDevice(); }
  std::unique_ptr<TGlyphRasteriser> OpenGlyphRasteriser() override { return CreateFreeTypeRasteriser(); }
  std::unique_ptr<TTextShaper> OpenTextShaper() override { return CreateTextShaper(); }

private:
  TSdlContext ctx;
  TSdlClock clock;
  TSdlEvents events{ctx, clock};
  TSdlDisplay display{ctx};
  TSdlDialogs dialogs{ctx};
  TPosixSystem system;
  TSdlClipboard clipboard;
  std::unique_ptr<TSpeech> speech = OpenSpeechDispatcher();
};

}  // namespace

TEvent KeyEventOf(const SDL_KeyboardEvent& in) {
  TEvent out;
  out.kind = in.type == SDL_KEYDOWN ? TEvent::TKind::KeyDown : TEvent::TKind::KeyUp;
  out.key = KeyOf(in.keysym.sym);
  out.repeat = in.repeat != 0;
  out.ctrl = (in.keysym.mod & KMOD_CTRL) != 0;
  out.alt = (in.keysym.mod & KMOD_ALT) != 0;
  out.shift = (in.keysym.mod & KMOD_SHIFT) != 0;
  out.character = in.keysym.sym < 0x80 ? static_cast<uint32_t>(in.keysym.sym) : 0;
  return out;
}

bool TSdlContext::MenuOpen() const { return window && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId); }

// An open menu takes the d-pad as the arrow keys, A as Space and B or Back
// as Escape.
void TSdlContext::PadToMenu(const TEvent& pad) {
  if (pad.kind != TEvent::TKind::PadDown && pad.kind != TEvent::TKind::PadUp) return;
  const auto key = MenuKeyOf(pad.pad);
  if (!key) return;
  SDL_Event event{};
  event.type = pad.kind == TEvent::TKind::PadDown ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.keysym.sym = *key;
  event.key.keysym.scancode = SDL_GetScancodeFromKey(*key);
  ImGui_ImplSDL2_ProcessEvent(&event);
  uiFramesPending = 2;
}

bool TSdlContext::Translate(const SDL_Event& in, TEvent& out) {
  out = TEvent{};
  const bool uiWantsMouse = window && ImGui::GetIO().WantCaptureMouse;
  switch (in.type) {
    case SDL_QUIT:
      // Only SIGINT and SIGTERM send it (closing the last window does not):
      // the session or the terminal ends the program, as the menu's quit
      // does once confirmed, without asking.
      out.kind = TEvent::TKind::Quit;
      return true;
    case SDL_WINDOWEVENT:
      uiFramesPending = 2;
      switch (in.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          out.kind = TEvent::TKind::Close;
          return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          out.kind = TEvent::TKind::Activate;
          return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          out.kind = TEvent::TKind::Deactivate;
          return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          FollowWindowSize();
          return false;
        default:
          return false;
      }
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      view.Restore();
      uiFramesPending = 2;
      return false;
    case SDL_MOUSEMOTION: {
      if (in.motion.y < menuBarHeight || uiWantsMouse) uiFramesPending = 2;
      const bool overMenuBar = SlideMenuBar(in.motion.y);
      // An open menu holds the pointer, as a modal menu loop would: the game
      // sees no moves, so the full-screen menu bar stays while the pointer
      // goes down into a popup. The bar over the picture is no part of it.
      if (overMenuBar || (window && ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId))) return false;
      out.kind = TEvent::TKind::MouseMove;
      ToPicture(in.motion.x, in.motion.y, out.x, out.y);
      return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (uiWantsMouse) {
        uiFramesPending = 2;
        return false;
      }
      // A press on the bars around the picture is nobody's; a release
      // anywhere ends a press.
      const bool onPicture = ToPicture(in.button.x, in.button.y, out.x, out.y);
      if (in.type == SDL_MOUSEBUTTONDOWN && (!onPicture || (fullScreenMenu && in.button.y < menuBarHeight)))
        return false;
      out.kind = in.type == SDL_MOUSEBUTTONDOWN ? TEvent::TKind::ButtonDown : TEvent::TKind::ButtonUp;
      out.button = ButtonOf(in.button.button);
      return true;
    }
    case SDL_MOUSEWHEEL:
      out.kind = TEvent::TKind::Wheel;
      out.wheelDelta = in.wheel.y * 120;
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // An open menu holds the keyboard, as a modal menu loop would.
      if (MenuOpen()) {
        uiFramesPending = 2;
        return false;
      }
      out = KeyEventOf(in.key);
      return true;
    case SDL_TEXTINPUT:
      out.kind = TEvent::TKind::Char;
      out.character = FirstCodePoint(in.text.text);
      return true;
    default:
      if (!gamepads.Translate(in, out)) return false;
      if (!MenuOpen()) return true;
      PadToMenu(out);
      return false;
  }
}

std::unique_ptr<TPlatform> CreateSdlPlatform() { return std::make_unique<TSdlPlatform>(); }

}  // namespace platform
