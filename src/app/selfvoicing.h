#pragma once
// Self-voicing: while the SelfVoicing setting is on, every new page without
// a recorded voice is read aloud, the speaker's name first, and every button
// and choice row is read as the pointer or the keyboard focus reaches it. A
// new page, a newly reached button or a click stops what is being said. When
// the speech service does not answer, the player is told once, and the game
// goes on without speech.
#include <functional>
#include <string>
#include <string_view>

#include "config/settings.h"
#include "game/pagepublisher.h"
#include "platform/speech/speech.h"
#include "screens/screen.h"

// The language of the game's own text.
constexpr const char* kGameLanguage = "ja";
// The game's box when speech is not available.
constexpr const char* kSpeechUnavailableNotice = "SPEECH_UNAVAILABLE:読み上げサービスが応答しません。";

class TSelfVoicing : public TPageSink, public screens::TRolloverListener {
public:
  using TNotice = std::function<void(const std::string&)>;
  // Listens to the publisher's pages for as long as it lives.
  TSelfVoicing(const TSettings& settings, platform::TSpeech& speech, TPagePublisher& publisher,
               TNotice notice);
  ~TSelfVoicing() override;
  TSelfVoicing(const TSelfVoicing&) = delete;
  TSelfVoicing& operator=(const TSelfVoicing&) = delete;

  void PageShown(const TPage& page) override;
  void RolledOver(std::string_view label) override;
  // A click or its key: what is being said stops.
  void Pressed();
  // Once an iteration: turned off, it falls silent; a service that did not
  // answer is told of once.
  void FollowSettings();

private:
  bool On() const { return settings.SelfVoicing; }
  void Say(const std::string& text, const std::string& language);
  void Stop();

  const TSettings& settings;
  platform::TSpeech& speech;
  TPagePublisher& publisher;
  TNotice notice;
  // Something was handed to the speech since it was last stopped.
  bool speaking = false;
};
