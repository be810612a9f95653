#pragma once
// The platform without a window, for tests and automation: a clock that moves
// only when told, an input queue filled by the caller, dialog answers given in
// advance, and the presented picture kept in memory.
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "platform/platform.h"
#include "platform/posix/system.h"
#include "platform/speech/speech.h"
#include "platform/ticker.h"

namespace platform {

class THeadlessClock : public TClock {
public:
  uint32_t Now() override { return now; }
  void Sleep(uint32_t milliseconds) override { Advance(milliseconds); }
  void Advance(uint32_t milliseconds) {
    now += milliseconds;
    if (follower) follower(milliseconds);
  }

  // Told of every step the clock takes (the headless sound follows it).
  std::function<void(uint32_t milliseconds)> follower;

private:
  uint32_t now = 0;
};

class THeadlessEvents : public TEventQueue {
public:
  explicit THeadlessEvents(TClock& clock) : clock(clock) {}
  bool Poll(TEvent& event) override;
  void Post(const TEvent& event) override { queue.push_back(event); }

private:
  TClock& clock;
  TTicker ticker;
  std::deque<TEvent> queue;
};

class THeadlessDisplay : public TDisplay {
public:
  bool Open(const std::string& caption, TSize picture, TSize window, int32_t monitor, bool software) override;
  void SetWindowSize(TSize size) override { window = size; }
  TSize WindowSize() override { return window; }
  TSize DesktopSize(int32_t) override { return desktop; }
  int32_t Monitor() override { return monitor; }
  bool SetFullScreen(bool on) override;
  void SetScaling(TScaleFilter chosen, uint32_t colour) override {
    filter = chosen;
    barColour = colour;
  }
  void SetMenu(const TMenuModel& model) override { menu = model; }
  void SetCursor(TCursorShape shape) override { cursor = shape; }
  void MovePointer(int32_t x, int32_t y) override { pointer = {x, y}; }
  void OpenMenuBar() override { ++menuBarOpened; }
  void Present(const TPicture& picture, std::span<const TRect> rects) override;
  void Close() override { open = false; }

  // What the test sees and sets.
  TSize desktop{1920, 1080};
  bool open = false;
  bool fullScreen = false;
  bool fullScreenFails = false;  // the test's way to refuse full screen
  std::string caption;
  TSize picture;
  TSize window;
  int32_t monitor = 0;
  TScaleFilter filter = TScaleFilter::Sharp;
  uint32_t barColour = 0;
  TMenuModel menu;
  TCursorShape cursor = TCursorShape::Arrow;
  TSize pointer;  // where MovePointer last put the pointer
  int32_t menuBarOpened = 0;
  // The picture as last presented, B, G, R, X.
  std::vector<uint32_t> screen;
  int32_t presentCount = 0;
};

class THeadlessDialogs : public TDialogs {
public:
  // Answers the next dialog with the given button id. Without a queued answer
  // a dialog gets its default button, except that a dialog that keeps coming
  // back unanswered (a retry loop) gets its last button the fourth time, so
  // an automated run never hangs on a missing file.
  void Answer(int32_t buttonId) { answers.push_back(buttonId); }
  int32_t Run(const TDialog& dialog) override;
  // Returns the queued choices in turn, then closes the dialog.
  TBindingChoice ChooseBinding(const TBindingsDialog& dialog) override;

  std::vector<int32_t> shown;  // dialog ids in the order they appeared
  std::deque<TBindingChoice> bindingChoices;
  TBindingsDialog lastBindings;  // the bindings dialog as last shown

private:
  std::deque<int32_t> answers;
  int32_t repeats = 0;
};

constexpr int32_t kUnansweredRepeatLimit = 3;

// Folders live under one root the test chooses; the lock is the real one.
class THeadlessSystem : public TPosixSystem {
public:
  explicit THeadlessSystem(std::filesystem::path root) : root(std::move(root)) {}
  std::filesystem::path DataHome() override { return root / "data"; }
  std::filesystem::path ConfigHome() override { return root / "config"; }
  void OpenFolder(const std::filesystem::path& folder) override { opened.push_back(folder); }

  std::vector<std::filesystem::path> opened;

private:
  std::filesystem::path root;
};

// The clipboard is a string the test reads.
class THeadlessClipboard : public TClipboard {
public:
  bool SetText(const std::string& utf8) override {
    text = utf8;
    return true;
  }
  std::string Text() override { return text; }

  std::string text;
};

// Speech is a record of what was said and how often it was stopped. A test
// takes the service away with answers = false: nothing is said and the
// failure is handed out once.
class THeadlessSpeech : public TSpeech {
public:
  void Say(TUtterance utterance) override {
    if (answers) {
      said.push_back(std::move(utterance));
    } else {
      failed = true;
    }
  }
  void Stop() override { ++stops; }
  std::string TakeFailure() override {
    if (!failed || reported) return "";
    reported = true;
    return "no speech service here";
  }

  std::vector<TUtterance> said;
  int32_t stops = 0;
  bool answers = true;

private:
  bool failed = false;
  bool reported = false;
};

class THeadlessPlatform : public TPlatform {
public:
  // folderRoot holds the data and config homes; empty means the real ones.
  explicit THeadlessPlatform(std::filesystem::path folderRoot = {});

  TClock& Clock() override { return clock; }
  TEventQueue& Events() override { return events; }
  TDisplay& Display() override { return display; }
  TDialogs& Dialogs() override { return dialogs; }
  TSystem& System() override { return *system; }
  TClipboard& Clipboard() override { return clipboard; }
  TSpeech& Speech() override { return speech; }
  std::unique_ptr<TAudioDevice> OpenAudio() override;
  // The pinned font file when it is installed, so that pictures are the same
  // on every machine; otherwise fontconfig's choice.
  std::unique_ptr<TGlyphRasteriser> OpenGlyphRasteriser() override;
  // The same for proportional text, with the pinned proportional font.
  std::unique_ptr<TTextShaper> OpenTextShaper() override;

  THeadlessClock clock;
  THeadlessEvents events{clock};
  THeadlessDisplay display;
  THeadlessDialogs dialogs;
  THeadlessClipboard clipboard;
  THeadlessSpeech speech;
  std::unique_ptr<TSystem> system;
};

}  // namespace platform
