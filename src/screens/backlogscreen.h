#pragma once
// The backlog: the texts already read, newest at the bottom, over the
// darkened game picture. It scrolls by wheel, arrow buttons and keys, page
// areas and a draggable thumb, and an entry with a voice replays it when
// clicked. It runs from the interpreter's backlog hook while LogMode is on
// and the history holds an entry; nothing of it is saved.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "screens/backlogentry.h"
#include "screens/screen.h"

class TReadList;
class TVoicePlayer;

namespace screens {

struct TLogLayout;

constexpr int32_t kBacklogRows = 24;
constexpr int32_t kDefaultLogWidth = 36;
// The widest text whose left margin (20 units) stays on screen and whose
// right edge stays clear of the scroll bar at x 1212.
constexpr int32_t kMaxLogWidth = 57;

// The thumb for L history lines scrolled by scroll (0 or below).
struct TBacklogThumb {
  int32_t height = 0;
  int32_t offset = 0;
  int32_t y = 0;
};
TBacklogThumb BacklogThumb(int32_t lines, int32_t scroll);

class TBacklogScreen {
public:
  struct TServices {
    const script::TScriptCatalogue& catalogue;
    TReadList& history;
    TVoicePlayer& voices;
    // A replayed voice moves no lips.
    std::function<void()> clearSpeaker;
    // An entry in the language played; empty, or none for an entry: the
    // original shows.
    std::function<std::optional<TTextOverlay>(const TBacklogRecord&)> translation = {};
  };

  // logWidth must lie within 1 … kMaxLogWidth (the command line checks it).
  TBacklogScreen(TServices services, int32_t logWidth);

  // One step of the backlog, over the game picture the step drew first.
  void Run(TScreenContext& context);
  // Called after every step: a step without the backlog makes its next run
  // start with clean controls.
  void EndStep();
  // A message or choice started, or the flags were reset: the newest line
  // shows again.
  void ResetScroll() { scroll = 0; }
  int32_t Scroll() const { return scroll; }
  int32_t LogWidth() const { return logWidth; }
  // The left and right keys and the "原文 / Original" button switch a
  // translation's entries to their original lines and back.
  bool ShowingOriginal() const { return showOriginal; }
  // The overlays of the entries laid out in the last step, newest first.
  const std::vector<TTextOverlay>& Overlays() const { return overlays; }

private:
  int32_t Lines() const;
  void Clamp(int32_t lowest);
  void DrawEntries(TScreenContext& context);
  // Draws (or, with draw false, hit-tests) an entry whose last line is in
  // row; returns the row above its first line.
  int32_t LayOutEntry(TScreenContext& context, const TLogLayout& log, const TBacklogEntry& entry, int32_t row,
                      bool draw, bool pointed, bool& hit) const;
  void ReplayVoice(TScreenContext& context, const TBacklogEntry& entry);
  void HandleWheel(TScreenContext& context);
  void HandleControls(TScreenContext& context);
  void HandleTrack(TScreenContext& context, const TBacklogThumb& thumb);
  bool Repeat(int32_t& counter, bool pressed, bool held);
  void Drag(TScreenContext& context);
  void DrawControls(TScreenContext& context) const;
  void HandleOriginalSwitch(TScreenContext& context);

  TServices s;
  int32_t logWidth;
  int32_t x0;
  int32_t scroll = 0;
  bool showOriginal = false;
  bool translated = false;  // an entry of the last step had a translation
  std::vector<TTextOverlay> overlays;
  int32_t lastTotal = 0;
  bool setUp = false;
  bool ranThisStep = false;
  int32_t upRepeat = 0, downRepeat = 0, pageUpRepeat = 0, pageDownRepeat = 0;
  bool dragging = false;
  int32_t dragLastY = 0;
  int32_t dragOffset = 0;
  bool upHeld = false, downHeld = false;
  TBacklogEntry entry;
};

}  // namespace screens
