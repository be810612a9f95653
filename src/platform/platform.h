#pragma once
// The one interface between the engine and the machine, made of small
// managers. Two implementations exist: sdl/ (a real window, menus, dialogs)
// and headless/ (a clock the caller advances, scripted input, the picture kept
// in memory). Every manager is used from the main thread only unless its
// comment says otherwise.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/events.h"
#include "platform/ui.h"

namespace platform {

class TAudioDevice;
class TGlyphRasteriser;

struct TSize {
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const TSize&) const = default;
};

struct TRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
  bool operator==(const TRect&) const = default;
};

enum class TCursorShape : uint8_t { Arrow, ArrowBusy, Hidden };

// A millisecond clock. The SDL clock is monotonic; the headless clock moves
// only when its owner advances it (Sleep advances it too).
class TClock {
public:
  virtual ~TClock() = default;
  virtual uint32_t Now() = 0;
  virtual void Sleep(uint32_t milliseconds) = 0;
};

// The message queue. Poll never blocks. Post appends a message that Poll
// returns after the ones already queued.
class TEventQueue {
public:
  virtual ~TEventQueue() = default;
  virtual bool Poll(TEvent& event) = 0;
  virtual void Post(const TEvent& event) = 0;
};

// A picture of B, G, R, X pixels handed to the display; the display reads it
// during Present only.
struct TPicture {
  const uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // in pixels
};

// The window: its client area, presentation, cursor, menu bar and display
// modes.
class TDisplay {
public:
  virtual ~TDisplay() = default;
  // Opens the window with the given client size below the menu bar.
  virtual bool Open(const std::string& caption, TSize client, bool software) = 0;
  virtual void SetClientSize(TSize client) = 0;
  virtual TSize DesktopSize() = 0;
  // Display modes the screen can switch to.
  virtual std::vector<TSize> DisplayModes() = 0;
  // Full screen in the display mode of the client size when the screen has
  // one, else over the desktop with the picture scaled to fit, letterboxed.
  // Pointer positions stay in client coordinates either way.
  virtual bool SetFullScreen(bool on) = 0;
  // In full screen: slides the menu bar in at the top edge, pushing the
  // picture down by the bar's height, or out again.
  virtual void ShowFullScreenMenu(bool shown) = 0;
  // Height of the menu bar drawn above the client area.
  virtual int32_t MenuBarHeight() = 0;
  virtual void SetMenu(const TMenuModel& model) = 0;
  virtual void SetCursor(TCursorShape shape) = 0;
  // Shows the changed rectangles of the picture (client coordinates); an
  // empty list presents nothing.
  virtual void Present(const TPicture& picture, std::span<const TRect> rects) = 0;
  virtual void Close() = 0;
};

// Modal dialogs: runs the dialog until a button is pressed and returns that
// button's id. The engine's loop is paused meanwhile.
class TDialogs {
public:
  virtual ~TDialogs() = default;
  virtual int32_t Run(const TDialog& dialog) = 0;
};

// Held while this process is the single running instance.
class TInstanceLock {
public:
  virtual ~TInstanceLock() = default;
};

// The desktop's clipboard, for text (UTF-8).
class TClipboard {
public:
  virtual ~TClipboard() = default;
  // False when the desktop did not take it.
  virtual bool SetText(const std::string& utf8) = 0;
  virtual std::string Text() = 0;
};

// Folders and process-level services.
class TSystem {
public:
  virtual ~TSystem() = default;
  // Null when another process holds the lock of that name.
  virtual std::unique_ptr<TInstanceLock> LockSingleInstance(const std::string& name) = 0;
  // The file the lock of that name is taken on.
  virtual std::filesystem::path InstanceLockFile(const std::string& name) = 0;
  // The per-user data root ($XDG_DATA_HOME or ~/.local/share).
  virtual std::filesystem::path DataHome() = 0;
  // The per-user configuration root ($XDG_CONFIG_HOME or ~/.config).
  virtual std::filesystem::path ConfigHome() = 0;
  // The folder holding the running program.
  virtual std::filesystem::path ProgramFolder() = 0;
  // Opens a folder in the desktop's file manager.
  virtual void OpenFolder(const std::filesystem::path& folder) = 0;
};

class TPlatform {
public:
  virtual ~TPlatform() = default;
  virtual TClock& Clock() = 0;
  virtual TEventQueue& Events() = 0;
  virtual TDisplay& Display() = 0;
  virtual TDialogs& Dialogs() = 0;
  virtual TSystem& System() = 0;
  virtual TClipboard& Clipboard() = 0;
  // The sound output; null when there is none (the game then runs silent).
  virtual std::unique_ptr<TAudioDevice> OpenAudio() = 0;
  // The rasteriser the game's fonts come from, owned by the caller; null
  // only when no font at all can be loaded.
  virtual std::unique_ptr<TGlyphRasteriser> OpenGlyphRasteriser() = 0;
};

std::unique_ptr<TPlatform> CreateSdlPlatform();

}  // namespace platform
