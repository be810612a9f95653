/*
 * Builds a message page from a request and the script's variables. MakeMessage first clears the
 * list if told to, then has MakePage choose a style, fill, lay out and decorate the text, and
 * finally hands the page to the list. Trial layouts that are thrown away decide whether a style
 * fits and how many backlog lines the message takes.
 */
#include "text/messagemaker.h"

#include <cmath>
#include <memory>

#include "qelib/codepage.h"
#include "text/alltext.h"
#include "text/textvariables.h"
#include "text/windowstyle.h"

namespace {

constexpr float kInt32Limit = 2147483648.0f;

// Without variables each selector reads as 0, so styles are still matched, against zeros.
float Tmp(const TTextVariables* variables, int32_t index) {
  return variables ? variables->Temporary(index) : 0.0f;
}

bool SelectorsMatch(const TWindowStyle& style, const TTextVariables* variables) {
  return VariableToInt(Tmp(variables, kStyleSelectorA)) == style.selector240 &&
         VariableToInt(Tmp(variables, kStyleSelectorB)) == style.selector241 &&
         (style.selector243 == kSelectorUnused ||
          VariableToInt(Tmp(variables, kStyleSelectorC)) == style.selector243) &&
         VariableToInt(Tmp(variables, kStyleSelectorD)) == style.fontSlot;
}

// Laid out with the style's columns and as many lines as any style has, the
// body must stay within the columns (plus one hanging character) and lines.
bool Fits(const TWindowStyle& style, std::span<const TTextUnit> body, const TTextVariables* variables) {
  TFormattedText trial;
  trial.Create(style.columns, MaxStyleLines());
  trial.SetText(body);
  trial.Layout(variables);
  return trial.LongestLine() <= style.columns + 1 && trial.LinesUsed() <= style.lines;
}

int32_t BacklogLines(std::span<const TTextUnit> body, const TTextVariables* variables) {
  TFormattedText backlog;
  backlog.Create(kBacklogColumns, kBacklogLines);
  backlog.SetText(body);
  backlog.Layout(variables);
  return backlog.LinesUsed();
}

}  // namespace

int32_t VariableToInt(float value) {
  // Converting a float outside the int32 range is undefined, so these values are caught first.
  // -2147483648 itself passes, and -1.9 becomes -1.
  if (!std::isfinite(value) || value >= kInt32Limit || value < -kInt32Limit) return 0;
  return int32_t(value);
}

// The lowest matching index wins, so the order of the styles matters. Style 0 is returned even if
// its selectors differ, and MakePage dereferences it, so at least one style must exist.
int32_t SelectWindowStyle(std::span<const TTextUnit> body, const TTextVariables* variables) {
  for (int32_t i = 0; i < WindowStyleCount(); ++i) {
    const TWindowStyle& style = *WindowStyle(i);
    if (SelectorsMatch(style, variables) && Fits(style, body, variables)) return i;
  }
  return 0;
}

std::unique_ptr<TFramedText> MakePage(const TMessageRequest& request, const TTextVariables* variables,
                                      TTextDrawSink* sink) {
  const int32_t styleIndex = SelectWindowStyle(request.body, variables);
  const TWindowStyle& style = *WindowStyle(styleIndex);
  auto text = std::make_unique<TFramedText>();
  text->SetServices(sink, variables);
  text->Setup(style.columns, style.lines, styleIndex, VariableToInt(Tmp(variables, kWindowPositionVariable)),
              VariableToInt(Tmp(variables, kLayoutOptionsVariable)), style.fontSlot, request.alreadyRead, 0);
  text->SetText(request.body);
  if (request.named) {
    // Added before Layout so that it is laid out with the body. The style was chosen from the body
    // without it.
    static const qelib::TString closingBracket = qelib::Utf8ToCp932("」");
    text->AppendText(closingBracket);
    text->SetName(request.name, variables);
  }
  text->Layout(variables);
  if (sink) text->EnsureGlyphs(*sink);
  for (const TTextSpan& span : request.spans) text->AddSpan(span.start, span.length, span.value);
  return text;
}

TMadeMessage MakeMessage(TAllText& all, const TMessageRequest& request, const TTextVariables* variables,
                         TTextDrawSink* sink) {
  // Must come before the insertion, or the new page would be cleared as well.
  if (Tmp(variables, kKeepWindowsVariable) == 0.0f) all.Clear();
  // The list takes over ownership here; the returned pointer is only borrowed from it.
  TFramedText* text = MakePage(request, variables, sink).release();
  all.InsertFirst(text);
  return {text, BacklogLines(text->Source(), variables) + (request.named ? 1 : 0)};
}
