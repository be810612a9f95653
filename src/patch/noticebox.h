#pragma once
// The one-time notice: a small top-most information box without an owner
// window, shown on a display connection of its own.
#include "stopsignal.h"

namespace quartzwind {

constexpr const char* kNoticeCaption = "提示";
constexpr const char* kNoticeText = "本程序为免费分享。";
constexpr const char* kNoticeButton = "确定";

// Waits 1.5 s, shows the box and returns when the player dismisses it, when
// stop is signalled, or at once when there is no X display.
void RunNoticeThread(TStopSignal& stop);

}  // namespace quartzwind
