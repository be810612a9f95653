#pragma once
// The text of one backlog entry, fetched again from the module catalogue
// every time it is drawn: a history record only names the module (its
// UNIQUE number), the message and, for links and choices, which record of
// the instruction was taken.
#include <cstdint>
#include <functional>
#include <optional>

#include "qelib/tstring.h"
#include "text/formattedtext.h"
#include "text/textoverlay.h"

namespace script {
class TScriptCatalogue;
}

namespace screens {

struct TBacklogRecord {
  int32_t unique = 0;
  int32_t message = 0;
  int32_t sub = 0;
};

struct TBacklogEntry {
  TFormattedText name;
  TFormattedText body;
  TFormattedText mark;
  bool hasVoice = false;
  qelib::TString voice;
  // The entry in the language played; none shows the original.
  std::optional<TTextOverlay> overlay;
};

enum class TEntryFill { Filled, Stop };

// Whether a voice may be replayed: its characters are on and its member
// exists.
using TVoiceCheck = std::function<bool(const qelib::TString& voice)>;

// Fills the three texts (name, body, mark) of width columns, laid out and
// revealed completely. Stop when the record's module is not in the catalogue
// (and its UNIQUE number is not 0): older entries are not drawn then. A
// record whose message or link the module lacks stays empty.
TEntryFill FillBacklogEntry(const script::TScriptCatalogue& catalogue, const TBacklogRecord& record,
                            int32_t width, const TVoiceCheck& voiceCheck, TBacklogEntry& entry);

}  // namespace screens
