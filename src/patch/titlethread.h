#pragma once
// The title thread: finds the process's main window and appends the credit
// suffix to its caption, through a display connection of its own so it never
// shares a connection with the program's window code.
#include "stopsignal.h"

namespace quartzwind {

// Ends silently when there is no X display, no window is found in three
// searches, or the caption is empty.
void RunTitleThread(TStopSignal& stop);

}  // namespace quartzwind
