#pragma once
// The automation input script, one action per line ("FRAME VERB ARGS", "#"
// comments; see the README), and the frame numbers of the command line.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/events.h"

// One scripted action.
struct TAutomationAction {
  enum class TKind { Event, Answer, Stall };
  TKind kind = TKind::Event;
  platform::TEvent event;
  int32_t value = 0;
};

// A decimal frame number or count of at least lowest; false when the text is
// anything else or does not fit 32 bits.
bool ParseFrameNumber(std::string_view text, int32_t lowest, int32_t& value);

// Parses one script line into actions appended to the list; false when the
// line is malformed. Blank lines and "#" comments give nothing.
bool ParseAutomationLine(const std::string& line, int32_t& frame, std::vector<TAutomationAction>& out);
