#pragma once
// The messages shown in the message window, newest first. Several stay on
// screen when the script asks messages to accumulate.
#include <cstdint>

#include "qelib/tlistobject.h"
#include "save/savableobject.h"
#include "text/framedtext.h"

class TAllText : public TSavableObject, public qelib::TListObject<TFramedText> {
public:
  TAllText() = default;
  virtual ~TAllText() = default;

  // Takes ownership and puts the text in front.
  void InsertFirst(TFramedText* text);

  // What loaded texts lay themselves out with and ensure their glyphs in;
  // either may be null.
  void SetServices(TTextDrawSink* sink, const TTextVariables* variables);
  TTextDrawSink* Sink() const { return sink; }
  const TTextVariables* Variables() const { return variables; }

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Clears the list and appends the saved texts in order; on a damaged
  // record the list is left empty.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  TTextDrawSink* sink = nullptr;
  const TTextVariables* variables = nullptr;
};
