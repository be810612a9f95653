/*
 * Keeps a message's body, name, attributes and spans together and saves them as one record. The
 * body is the inherited text and the name is a second, one-line text, each with its own layout and
 * reveal state. Spans refer to positions in the laid-out body, so a lookup by column and line goes
 * through LineStart. SetServices has to come before LoadFrom if the loaded text is to resolve
 * variables and have its glyphs cached.
 */
#include "text/framedtext.h"

#include "qelib/codepage.h"
#include "qelib/littleendian.h"
#include "text/glyphcache.h"
#include "text/textdrawsink.h"

namespace {

// Frame style, position, options, font slot, read byte, span count, reserved.
constexpr int32_t kAttributeSize = 4 * 4 + 1 + 4 + 4;
constexpr int32_t kSpanSize = 12;

}  // namespace

const qelib::TString& OpeningBracket() {
  // Converted once, on the first call; the reference stays valid afterwards.
  static const qelib::TString bracket = qelib::Utf8ToCp932("「");
  return bracket;
}

void TFramedText::ResetAttributes() {
  // The glyph sink and the variables are left alone, because LoadFrom resets the attributes first
  // and needs both later.
  frameStyle = -1;
  position = layoutOptions = fontSlot = reserved = 0;
  alreadyRead = 0;
  spans.clear();
}

void TFramedText::Setup(int32_t width, int32_t lines, int32_t style, int32_t windowPosition, int32_t options,
                        int32_t slot, bool read, int32_t reservedValue) {
  Create(width, lines);
  name.Create(width, 1);
  spans.clear();
  frameStyle = style;
  position = windowPosition;
  layoutOptions = options;
  fontSlot = slot;
  alreadyRead = read ? 1 : 0;
  reserved = reservedValue;
}

void TFramedText::SetName(std::span<const TTextUnit> units, const TTextVariables* view) {
  name.SetText(units);
  name.Layout(view);
  name.Reveal(kRevealAll);
}

void TFramedText::AddSpan(int32_t start, int32_t length, int32_t value) {
  spans.push_back({start, length, value});
}

int32_t TFramedText::SpanAtPosition(int32_t pos) const {
  for (size_t i = 0; i < spans.size(); ++i) {
    const TTextSpan& span = spans[i];
    // The end is exclusive, so start 5 and length 3 cover 5, 6 and 7, and a length of 0 covers
    // nothing. The sum is taken in 64 bits because loaded values may be large. Where spans
    // overlap, the first added wins.
    if (pos >= span.start && int64_t(pos) < int64_t(span.start) + span.length) return int32_t(i);
  }
  return -1;
}

int32_t TFramedText::SpanAt(int32_t column, int32_t line) const {
  if (line < 0 || line >= LinesUsed() || column < 0 || column >= LineLength(line)) return -1;
  return SpanAtPosition(LineStart(line) + column);
}

int32_t TFramedText::SpanValueAt(int32_t column, int32_t line) const {
  const int32_t index = SpanAt(column, line);
  return index < 0 ? -1 : spans[size_t(index)].value;
}

void TFramedText::EnsureGlyphs(TTextDrawSink& sink) {
  GlyphCache* cache = sink.FontCache(fontSlot);
  if (!cache) return;
  for (int32_t i = 0; i < name.Lines(); ++i) cache->EnsureString(name.DisplayLine(i));
  cache->EnsureString(OpeningBracket());
  // Display lines hold only revealed characters, so the body must be shown whole before its
  // strings can be read.
  Reveal(kRevealAll);
  for (int32_t i = 0; i < Lines(); ++i) cache->EnsureString(DisplayLine(i));
  Reveal(0);
}

void TFramedText::SetServices(TTextDrawSink* sink, const TTextVariables* view) {
  glyphSink = sink;
  SetVariables(view);
  name.SetVariables(view);
}

int32_t TFramedText::SavedSize() {
  return TFormattedText::SavedSize() + name.SavedSize() + kSpanSize * int32_t(spans.size()) + kAttributeSize;
}

int32_t TFramedText::SaveTo(uint8_t* buffer) {
  // The order of writes here must match the reads in LoadFrom, and the total must match SavedSize,
  // which the caller needs to size the buffer.
  uint8_t* p = buffer + TFormattedText::SaveTo(buffer);
  p += name.SaveTo(p);
  for (int32_t value : {frameStyle, position, layoutOptions, fontSlot}) {
    qelib::WriteI32(p, value);
    p += 4;
  }
  *p++ = alreadyRead;
  qelib::WriteI32(p, int32_t(spans.size()));
  p += 4;
  for (const TTextSpan& span : spans) {
    qelib::WriteI32(p, span.start);
    qelib::WriteI32(p + 4, span.length);
    qelib::WriteI32(p + 8, span.value);
    p += kSpanSize;
  }
  qelib::WriteI32(p, reserved);
  p += 4;
  return int32_t(p - buffer);
}

int32_t TFramedText::LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) {
  ResetAttributes();
  name.Release();
  const int32_t body = TFormattedText::LoadFrom(context, buffer, length);
  const int32_t nameSize = body < 0 ? -1 : name.LoadFrom(context, buffer + body, length - body);
  int32_t at = body + nameSize;
  if (body < 0 || nameSize < 0 || length - at < kAttributeSize) {
    Release();
    name.Release();
    return -1;
  }
  const uint8_t* p = buffer + at;
  frameStyle = qelib::ReadI32(p);
  position = qelib::ReadI32(p + 4);
  layoutOptions = qelib::ReadI32(p + 8);
  fontSlot = qelib::ReadI32(p + 12);
  alreadyRead = p[16];
  const int32_t count = qelib::ReadI32(p + 17);
  // This already counts the reserved value, although it lies behind the spans; p follows the real
  // order and steps over 21 bytes only.
  at += kAttributeSize;
  // Dividing the remaining bytes avoids multiplying an unchecked count, which could overflow.
  if (count < 0 || count > (length - at) / kSpanSize) {
    ResetAttributes();
    Release();
    name.Release();
    return -1;
  }
  p += 21;
  for (int32_t i = 0; i < count; ++i, p += kSpanSize) {
    spans.push_back({qelib::ReadI32(p), qelib::ReadI32(p + 4), qelib::ReadI32(p + 8)});
  }
  reserved = qelib::ReadI32(p);
  // Laying out a loaded text leaves it hidden, so the name has to be shown before EnsureGlyphs
  // reads it.
  name.Reveal(kRevealAll);
  if (glyphSink) EnsureGlyphs(*glyphSink);
  // This has to come last, since EnsureGlyphs hides the body again.
  Reveal(kRevealAll);
  return at + count * kSpanSize;
}
