#pragma once
// What the save, load and quick-load menus and the screen capture need of
// the save system. The program fills these in; an empty function is a part
// that does not exist yet: its items stay grayed and their commands do
// nothing.
#include <cstdint>
#include <functional>

#include "qelib/tstring.h"

struct TSaveMenuServices {
  // Slot files: base 0 holds the 60 numbered slots, base 100 the 10 quick
  // slots (index 0 the newest).
  static constexpr int32_t kNumberedBase = 0;
  static constexpr int32_t kQuickBase = 100;

  // A save point exists and the scripts allow saving now.
  std::function<bool()> saveAllowed;
  // The menu caption of the slot file base + index (numbered, with date), in
  // code page 932; exists tells whether the file is there.
  std::function<qelib::TString(int32_t base, int32_t index, bool& exists)> slotCaption;
  // Writes slot 0 … 59 unless saving is not allowed.
  std::function<void(int32_t slot)> saveSlot;
  // Reads slot 0 … 59; true when the game was loaded.
  std::function<bool(int32_t slot)> loadSlot;
  std::function<void()> quickSave;
  // Reads quick slot 0 … 9; true when the game was loaded.
  std::function<bool(int32_t index)> quickLoad;
  // The interpreter's preparation after a successful load.
  std::function<void()> reloadPreparation;
  // A PNG of the screen into the capture folder.
  std::function<void()> capture;
};
