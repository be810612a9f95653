#pragma once
// The program's modal dialogs: captions, texts and buttons exactly as the
// player sees them.
#include <cstdint>

#include "platform/ui.h"

enum TDialogId : int32_t {
  kDialogAbout = 103,
  kDialogExit = 105,
  kDialogFileError = 106,
  kDialogInsertMedium = 107,
  kDialogRestart = 108,
  kDialogFullScreenFailed = 115,
  kDialogWriteError = 116,
};

// Button ids of the templates.
constexpr int32_t kButtonOk = 1;
constexpr int32_t kButtonCancel = 2;
constexpr int32_t kButtonForceQuit = 1002;

// The template of a dialog; null for an unknown id.
const platform::TDialog* FindDialog(int32_t id);
