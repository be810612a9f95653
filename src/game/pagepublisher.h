#pragma once
// Every new page of the message window, published once as reading tools
// take it: the speaker's name and the body as the reader sees them (escapes
// and string variables resolved, links as their plain text), in UTF-8, with
// the message's identity (the module's UNIQUE number and the message
// number). The story publishes; sinks such as a text-out file, the clipboard
// or a local WebSocket subscribe for as long as they live.
#include <cstdint>
#include <string>
#include <vector>

class TFramedText;

struct TPage {
  std::string name;     // empty for a page without a speaker
  std::string text;     // explicit line breaks as "\n"
  bool voiced = false;  // its recorded voice plays
  uint32_t module = 0;
  int32_t message = 0;
  std::string language;  // empty: the game's own language, Japanese
  bool operator==(const TPage&) const = default;
};

class TPageSink {
public:
  virtual ~TPageSink() = default;
  virtual void PageShown(const TPage& page) = 0;
};

class TPagePublisher {
public:
  void Subscribe(TPageSink& sink);
  void Unsubscribe(TPageSink& sink);
  void Publish(const TPage& page) const;

private:
  std::vector<TPageSink*> sinks;
};

// The name and body of a laid-out page.
TPage PageOf(const TFramedText& page, uint32_t module, int32_t message);

// The page as reading tools get it: its overlay (with the overlay's
// language) unless there is none or the original is asked for.
TPage PublishedPageOf(const TFramedText& page, uint32_t module, int32_t message, bool original);

// The page as the clipboard takes it: the speaker's name, a full-width
// space and the text; the text alone when nobody speaks.
std::string ClipboardText(const TPage& page);
