#pragma once
// Turns a message instruction into a page of the message window: chooses
// the window style from the script's selectors, builds the framed text with
// its name and spans, ensures its glyphs and puts it in front of the list.
#include <cstdint>
#include <memory>
#include <span>

#include "text/framedtext.h"

class TAllText;
class TTextDrawSink;
class TTextVariables;

// Local variables of the running module that steer message windows.
constexpr int32_t kStyleSelectorA = 240;
constexpr int32_t kStyleSelectorB = 241;
constexpr int32_t kWindowPositionVariable = 242;
constexpr int32_t kStyleSelectorC = 243;
constexpr int32_t kStyleSelectorD = 244;
constexpr int32_t kLayoutOptionsVariable = 245;
constexpr int32_t kKeepWindowsVariable = 246;

// The layout the backlog gives a message, to count its lines.
constexpr int32_t kBacklogColumns = 36;
constexpr int32_t kBacklogLines = 24;

struct TMessageRequest {
  std::span<const TTextUnit> body{};
  bool named = false;
  std::span<const TTextUnit> name{};
  bool alreadyRead = false;
  std::span<const TTextSpan> spans{};
};

struct TMadeMessage {
  TFramedText* text = nullptr;  // owned by the list
  int32_t backlogLines = 0;     // one more for a named message
};

// The first style whose selectors match and in which the body fits; style 0
// when none does.
int32_t SelectWindowStyle(std::span<const TTextUnit> body, const TTextVariables* variables);

// A page as a message makes it, without touching the message windows (a
// choice's preview). The sink and the variables may be null.
std::unique_ptr<TFramedText> MakePage(const TMessageRequest& request, const TTextVariables* variables,
                                      TTextDrawSink* sink);

// Clears the list first unless TMP 246 is set. Either pointer may be null.
TMadeMessage MakeMessage(TAllText& all, const TMessageRequest& request, const TTextVariables* variables,
                         TTextDrawSink* sink);

// A float variable as the integer the script means: truncated, and 0 for
// values no int32 holds.
int32_t VariableToInt(float value);
