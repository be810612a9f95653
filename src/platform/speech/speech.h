#pragma once
// Speech for self-voicing: texts handed to the desktop's speech service, each
// in the voice of its language. Say and Stop never wait: the service is
// reached on a thread of its own, behind a bounded queue, and only on first
// use. When the service does not answer, speech goes silent and the reason is
// handed out once.
#include <memory>
#include <string>

namespace platform {

struct TUtterance {
  std::string text;      // UTF-8
  std::string language;  // a language code, such as "ja" or "en"
  bool operator==(const TUtterance&) const = default;
};

class TSpeech {
public:
  virtual ~TSpeech() = default;
  // Queues the text after what is being said.
  virtual void Say(TUtterance utterance) = 0;
  // Silences what is being said and drops what waits.
  virtual void Stop() = 0;
  // Why the service could not be used, in one line, once; empty otherwise.
  virtual std::string TakeFailure() = 0;
};

// A client of speech-dispatcher at its usual address (SPEECHD_ADDRESS
// chooses another), started by the service's own autospawn when it is
// installed but not running.
std::unique_ptr<TSpeech> OpenSpeechDispatcher();

}  // namespace platform
