#pragma once
// The values the shell's parts share: the window procedure sets them, the
// frame loop and the run loop read them.
#include <cstdint>

struct TShellState {
  // The size of the picture the pointer positions are given in.
  int32_t clientWidth = 1280;
  int32_t clientHeight = 720;
  bool restartRequested = false;
  bool resyncRequested = false;
  bool moviePlaying = false;
  // Once a close without confirmation was asked for, every later close is.
  bool closeWithoutConfirm = false;
  // Set when a busy period ended: the next step's input events are dropped.
  bool dropInputEvents = false;
};
