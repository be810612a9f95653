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
#include "platform/fonts/textshaper.h"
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

// How the picture is scaled into a window of another size.
enum class TScaleFilter : uint8_t {
  Sharp,    // whole-multiple enlargement to the nearest size at or above, then linear down
  Smooth,   // linear, area averaging when the picture is made smaller
  Integer,  // the largest whole multiple that fits, nearest neighbour
};

// The window. The picture keeps its aspect ratio, scaled into the window's
// area below the menu bar (the whole screen in full screen, where the menu
// bar slides in over the picture when the pointer reaches the top edge) and
// centred, with bars around it. Pointer positions are reported in picture
// coordinates, clamped to the picture; presses on the bars are not reported.
class TDisplay {
public:
  virtual ~TDisplay() = default;
  // Opens the window on the given monitor, its area below the menu bar of
  // the given size, for pictures of the given size.
  virtual bool Open(const std::string& caption, TSize picture, TSize window, int32_t monitor,
                    bool software) = 0;
  // Gives the window's area below the menu bar this size (leaves a maximised
  // state).
  virtual void SetWindowSize(TSize window) = 0;
  // The size of the area below the menu bar as the player left it in the
  // windowed, not maximised state (desktop units, not device pixels).
  virtual TSize WindowSize() = 0;
  // The desktop size of a monitor (the window's monitor once it is open).
  virtual TSize DesktopSize(int32_t monitor) = 0;
  // The monitor the window is on.
  virtual int32_t Monitor() = 0;
  // Full screen is the desktop's own mode on the window's monitor: the
  // display mode is never changed.
  virtual bool SetFullScreen(bool on) = 0;
  // The filter and the colour of the bars (0xRRGGBB).
  virtual void SetScaling(TScaleFilter filter, uint32_t barColour) = 0;
  virtual void SetMenu(const TMenuModel& model) = 0;
  virtual void SetCursor(TCursorShape shape) = 0;
  // Puts the system's pointer on a point of the picture (the gamepad's
  // pointer stick); the engine is told of the move by its caller.
  virtual void MovePointer(int32_t x, int32_t y) = 0;
  // Opens the menu bar's first menu for the arrow keys and Enter.
  virtual void OpenMenuBar() = 0;
  // Shows the changed rectangles of the picture (picture coordinates); an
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
  // Shows the bindings until the player picks a row and presses a key or
  // gamepad button for it (returned), or closes the dialog (row -1).
  virtual TBindingChoice ChooseBinding(const TBindingsDialog& dialog) = 0;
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

class TSpeech;

// Folders and process-level services.
class TSystem {
public:
  virtual ~TSystem() = default;
  // Takes the lock on that file, creating the file and its folder; null when
  // another process holds it.
  virtual std::unique_ptr<TInstanceLock> LockSingleInstance(const std::filesystem::path& file) = 0;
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
  // Self-voicing's speech; it reaches its service only on first use.
  virtual TSpeech& Speech() = 0;
  // The sound output; null when there is none (the game then runs silent).
  virtual std::unique_ptr<TAudioDevice> OpenAudio() = 0;
  // The rasteriser the game's fonts come from, owned by the caller; null
  // only when no font at all can be loaded.
  virtual std::unique_ptr<TGlyphRasteriser> OpenGlyphRasteriser() = 0;
  // Where proportional text (languages other than Japanese) gets its fonts
  // and breaks, owned by the caller; null when there is none.
  virtual std::unique_ptr<TTextShaper> OpenTextShaper() { return nullptr; }
};

std::unique_ptr<TPlatform> CreateSdlPlatform();

}  // namespace platform
