/*
 * Maps the cursor kind and the CursorMode setting to a table slot and shows that slot's shape, or
 * the hidden shape while hiding is on. Changes of kind also raise flags in the shared shell state.
 */
#include "shell/cursors.h"

namespace {

using platform::TCursorShape;

// Slots 0-2 normal, 3-5 busy, 6-17 the pointer shapes of the three sets.
constexpr std::array<TCursorShape, kCursorSlotCount> kCursorTable = [] {
  std::array<TCursorShape, kCursorSlotCount> table{};
  for (auto& shape : table) shape = TCursorShape::Arrow;
  for (int i = 3; i < 6; ++i) table[i] = TCursorShape::ArrowBusy;
  return table;
}();

constexpr int32_t kBusySlotBase = 3;
constexpr int32_t kPointerSlotBase = 6;
constexpr int32_t kPointerShapes = 4;

}  // namespace

TCursors::TCursors(platform::TDisplay& displayManager, platform::TClock& clockSource, TShellState& shellState,
                   const TSettings& settingsRecord)
    : display(displayManager), clock(clockSource), state(shellState), settings(settingsRecord) {}

int32_t TCursors::Slot(TCursorKind cursorKind) const {
  // An unknown mode falls back to set 0, which keeps the slot inside the table.
  const int32_t set = settings.CursorMode >= 0 && settings.CursorMode <= 2 ? settings.CursorMode : 0;
  switch (cursorKind) {
    case TCursorKind::Normal:
      return set;
    case TCursorKind::Busy:
      return kBusySlotBase + set;
    default:
      break;
  }
  // Relies on the pointer kinds being numbered in a row from Pointer0. The third pointer in set 1
  // gives 6 + 2 + 4 = 12.
  const int32_t shape = static_cast<int32_t>(cursorKind) - static_cast<int32_t>(TCursorKind::Pointer0);
  return kPointerSlotBase + shape + kPointerShapes * set;
}

void TCursors::SetCursorKind(TCursorKind newKind) {
  // Setting Busy again returns here, so the busy time counts from its first call.
  if (newKind == kind) return;
  if (newKind == TCursorKind::Busy) {
    busySince = clock.Now();
  } else if (kind == TCursorKind::Busy && clock.Now() - busySince > kBusyDropMs) {
    state.dropInputEvents = true;
  }
  kind = newKind;
  state.resyncRequested = true;
  Apply();
}

void TCursors::SetHidden(bool hide) {
  hidden = hide;
  // Showing the cursor again picks up the latest kind, even one set while it was hidden.
  Apply();
}

void TCursors::Apply() {
  display.SetCursor(hidden ? TCursorShape::Hidden : kCursorTable[static_cast<size_t>(Slot(kind))]);
}
