/*
 * Turns page and rollover notices into speech requests. While the setting is on, both handlers
 * stop the old speech before handing over new text through Say, whose speaking flag lets
 * FollowSettings fall silent just once after the setting goes off.
 */
#include "app/selfvoicing.h"

TSelfVoicing::TSelfVoicing(const TSettings& settingsRecord, platform::TSpeech& speechService,
                           TPagePublisher& pages, TNotice tell)
    : settings(settingsRecord), speech(speechService), publisher(pages), notice(std::move(tell)) {
  publisher.Subscribe(*this);
}

TSelfVoicing::~TSelfVoicing() { publisher.Unsubscribe(*this); }

// A voiced page keeps its recorded voice alone.
void TSelfVoicing::PageShown(const TPage& page) {
  if (!On()) return;
  // Stops before the voiced check, so the last page's reading does not run on over this page's
  // recorded voice.
  Stop();
  if (page.voiced) return;
  const std::string language = page.language.empty() ? kGameLanguage : page.language;
  Say(page.name, language);
  Say(page.text, language);
}

void TSelfVoicing::RolledOver(std::string_view label) {
  if (!On()) return;
  Stop();
  Say(std::string(label), kGameLanguage);
}

void TSelfVoicing::Pressed() {
  if (On()) Stop();
}

void TSelfVoicing::FollowSettings() {
  if (!On() && speaking) Stop();
  if (const std::string failure = speech.TakeFailure(); !failure.empty()) notice(failure);
}

void TSelfVoicing::Say(const std::string& text, const std::string& language) {
  if (text.empty()) return;
  speech.Say({text, language});
  speaking = true;
}

void TSelfVoicing::Stop() {
  speech.Stop();
  speaking = false;
}
