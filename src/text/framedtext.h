#pragma once
// One message of the message window: the body, the speaker's name, the
// attributes that place and colour the page, and the clickable spans.
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "text/formattedtext.h"
#include "text/textoverlay.h"

class TTextDrawSink;

// Layout option bits.
constexpr int32_t kCentreLines = 1;
constexpr int32_t kCentreBlock = 2;

struct TTextSpan {
  int32_t start = 0;  // absolute character position in the body
  int32_t length = 0;
  int32_t value = 0;
};

class TFramedText : public TFormattedText {
public:
  TFramedText() = default;

  // Creates the body buffers and a one-line name of the same width, and
  // forgets the spans.
  void Setup(int32_t width, int32_t lines, int32_t frameStyle, int32_t position, int32_t layoutOptions,
             int32_t fontSlot, bool alreadyRead, int32_t reserved);
  // Sets the name, lays it out and shows it whole.
  void SetName(std::span<const TTextUnit> units, const TTextVariables* variables);

  void AddSpan(int32_t start, int32_t length, int32_t value);
  // The span under a column of a laid-out line, or -1 outside the used lines
  // and beyond the line's length.
  int32_t SpanAt(int32_t column, int32_t line) const;
  int32_t SpanValueAt(int32_t column, int32_t line) const;
  // The span holding an absolute character position, or -1.
  int32_t SpanAtPosition(int32_t position) const;
  const std::vector<TTextSpan>& Spans() const { return spans; }

  // The text shown in place of the page's own (not saved).
  void SetOverlay(TTextOverlay text) { overlay = std::move(text); }
  void ClearOverlay() { overlay.reset(); }
  const std::optional<TTextOverlay>& Overlay() const { return overlay; }

  // Caches, in the text's font slot, the name, "「" and the whole body, then
  // hides the body again.
  void EnsureGlyphs(TTextDrawSink& sink);

  const TFormattedText& Name() const { return name; }
  TFormattedText& Name() { return name; }
  int32_t FrameStyle() const { return frameStyle; }
  int32_t Position() const { return position; }
  int32_t LayoutOptions() const { return layoutOptions; }
  int32_t FontSlot() const { return fontSlot; }
  bool AlreadyRead() const { return alreadyRead != 0; }
  int32_t Reserved() const { return reserved; }

  // What a loaded record lays itself out with and ensures its glyphs in.
  void SetServices(TTextDrawSink* sink, const TTextVariables* variables);

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

private:
  void ResetAttributes();

  TFormattedText name;
  int32_t frameStyle = -1;
  int32_t position = 0;
  int32_t layoutOptions = 0;
  int32_t fontSlot = 0;
  uint8_t alreadyRead = 0;
  int32_t reserved = 0;
  std::vector<TTextSpan> spans;
  TTextDrawSink* glyphSink = nullptr;
  std::optional<TTextOverlay> overlay;
};

// "「" in code page 932, drawn left of a named message's first line.
const qelib::TString& OpeningBracket();
