#include "game/pagepublisher.h"

#include "qelib/codepage.h"
#include "text/framedtext.h"

namespace {

constexpr const char* kFullWidthSpace = "\u3000";
// "」" in code page 932, which the window puts after a speaker's words.
constexpr TTextUnit kClosingBracket = TwoByteUnit(0x81, 0x76);

// Escapes other than the line break have no text of their own.
std::string PlainText(std::span<const TTextUnit> units) {
  qelib::TString cp932;
  for (const TTextUnit unit : units) {
    if (unit == kUnitLineBreak) {
      cp932.push_back('\n');
    } else if ((unit & 0xFF) != kEscapeMark) {
      AppendUnitBytes(unit, cp932);
    }
  }
  return qelib::Cp932ToUtf8(cp932);
}

}  // namespace

void TPagePublisher::Subscribe(TPageSink& sink) { sinks.push_back(&sink); }

void TPagePublisher::Unsubscribe(TPageSink& sink) { std::erase(sinks, &sink); }

void TPagePublisher::Publish(const TPage& page) const {
  for (TPageSink* sink : sinks) sink->PageShown(page);
}

// A speaker's words go out without the brackets the window frames them in.
TPage PageOf(const TFramedText& page, uint32_t module, int32_t message) {
  const std::span<const TTextUnit> name = page.Name().Expanded();
  std::span<const TTextUnit> body = page.Expanded();
  if (!name.empty() && !body.empty() && body.back() == kClosingBracket) body = body.first(body.size() - 1);
  TPage out;
  out.name = PlainText(name);
  out.text = PlainText(body);
  out.module = module;
  out.message = message;
  return out;
}

TPage PublishedPageOf(const TFramedText& page, uint32_t module, int32_t message, bool original) {
  if (original || !page.Overlay()) return PageOf(page, module, message);
  const TTextOverlay& overlay = *page.Overlay();
  TPage out;
  out.name = overlay.name;
  out.text = overlay.body;
  out.module = module;
  out.message = message;
  out.language = overlay.language;
  return out;
}

std::string ClipboardText(const TPage& page) {
  return page.name.empty() ? page.text : page.name + kFullWidthSpace + page.text;
}
