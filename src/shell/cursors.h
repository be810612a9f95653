#pragma once
// The cursor table and the current cursor kind. Three sets (chosen by the
// CursorMode setting) of a normal, a busy and four pointer cursors; this game
// ships no cursors of its own, so the pointer shapes fall back to the arrow.
#include <array>
#include <cstdint>

#include "config/cursorkind.h"
#include "config/settings.h"
#include "platform/platform.h"
#include "shell/shellstate.h"

constexpr int32_t kCursorSlotCount = 18;
// A busy period longer than this drops the clicks made during it.
constexpr uint32_t kBusyDropMs = 300;

class TCursors {
public:
  TCursors(platform::TDisplay& display, platform::TClock& clock, TShellState& state,
           const TSettings& settings);

  // Makes the kind's cursor current. A change of kind asks the frame loop to
  // resync; leaving a busy period of more than 300 ms also drops the input
  // events of the next frame.
  void SetCursorKind(TCursorKind kind);
  // While hidden (a movie plays) a new kind is only remembered.
  void SetHidden(bool hidden);

  TCursorKind Kind() const { return kind; }
  // The slot of the cursor table the kind and CursorMode select.
  int32_t Slot(TCursorKind cursorKind) const;

private:
  void Apply();

  platform::TDisplay& display;
  platform::TClock& clock;
  TShellState& state;
  const TSettings& settings;
  TCursorKind kind = TCursorKind::Normal;
  bool hidden = false;
  uint32_t busySince = 0;
};
