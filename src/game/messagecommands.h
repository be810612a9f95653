#pragma once
// The message commands and the waits that show a message: a page is made,
// marked read and added to the history, its voice starts, then it types out
// one character per FontSpeed + 1 frames, waits for the reader (or for auto
// mode, or skipping) and advances. Links in a page call into the script and
// come back through op 134, which restores the pages from the push stack.
#include <cstdint>
#include <functional>
#include <span>

#include "qelib/tstring.h"
#include "script/commandtable.h"
#include "script/interpreter.h"
#include "script/scriptsystem.h"
#include "text/framedtext.h"
#include "text/messagepainter.h"

class TAllText;
class TPagePublisher;
class TPushObject;
class TReadList;
class TSortList;
class TTextVariables;
class TVoicePlayer;
class VOveruv;
struct TLoadContext;
namespace translate {
class TTranslator;
}

// Accumulated pages (TMP 246) beyond this many drop the oldest, so the
// draw list always has room for them.
constexpr int32_t kMaxMessageWindows = 8;
// Auto mode: frames per TextPageSpeed step after a voice ends, and without
// a voice; no-interrupt mode uses speed 2.
constexpr int32_t kAutoVoiceFramesPerStep = 15;
constexpr int32_t kAutoTextFramesPerStep = 25;
constexpr int32_t kNoInterruptSpeed = 2;
// The typing counter wraps after this, so a page speed of 24 or more never
// advances without a voice.
constexpr int32_t kTypingCounterWrap = 599;
// Skipping at SkipSpeed 2 holds each page this many frames.
constexpr int32_t kSlowSkipFrames = 31;

class TMessageCommands {
public:
  struct TContext {
    script::TScriptSystem& system;
    script::TInterpreter& interpreter;
    TSortList& readState;
    TReadList& history;
    TAllText& text;
    TVoicePlayer& voices;
    TPushObject& push;
    const TTextVariables& variables;
    // Null where nothing is drawn (tests).
    VOveruv* renderer;
    // What the restored pages of op 134 are rebuilt with.
    std::function<TLoadContext()> loadContext;
    // Told of every new page; null where nobody reads along.
    TPagePublisher* pages = nullptr;
    // The translation played; null: the game's own language.
    translate::TTranslator* translator = nullptr;
  };

  explicit TMessageCommands(TContext context);

  // The message, link, marking and record commands and the typing waits.
  void Register(script::TCommandTable& table);

  // The newest page was read before (skipping of read text).
  bool NewestRead() const;
  bool WindowExists() const;
  // The number of the newest page's message; -1 before the first.
  int32_t CurrentMessage() const { return currentMessage; }
  // A followed link goes to the history as an entry of the message that
  // holds it, and the pages are pushed for op 134.
  void RecordLink();
  void PushPages();
  // Draws every page with its frame and marks (the window is shown, and
  // pagesShown: nothing else holds the window's place) and counts the
  // click mark's step.
  void Draw(script::TStepContext& context, bool pagesShown = true);
  // The click mark's image slot this step, or -1.
  int32_t ClickMarkSlot() const;

  // Whether the page's voice started, and its name (the lip animation
  // follows the speaker).
  bool HasVoice() const { return voiceStarted; }
  const qelib::TString& SpeakerTag() const { return speakerTag; }
  // The voice the newest page names, whether or not it played (skipping,
  // voices off); empty when the page has none.
  const qelib::TString& NewestVoice() const { return newestVoice; }
  // Plays the newest page's voice again from its start on the other voice
  // channel, the lips following it; false when it has none, or voices or
  // its character are off.
  bool ReplayVoice(const TSettings& settings);
  // A voice replayed from the backlog moves no lips; the newest page keeps
  // its voice for a replay.
  void ClearSpeaker() { speakerTag.clear(); }
  // A new story or a return to the title: no pages, no voice.
  void Reset();
  // Pages restored from a save or the push stack carry no identity: each
  // gets the overlay its original texts have in the language played.
  void RestoreOverlays();

private:
  struct TMessageOperands {
    int32_t number = 0;
    uint32_t body = 0;
    bool named = false;
    uint32_t name = 0;
    uint32_t voice = script::kDefaultWord;
    int32_t linkCountOperand = -1;  // the operand holding the link count
  };

  void ShowMessage(const script::TInstruction& in, const TMessageOperands& operands,
                   script::TStepContext& context);
  void StartVoice(const TMessageOperands& operands, script::TStepContext& context);
  void MarkReadAndRecord(int32_t number, int32_t backlogLines);
  void Translate(TFramedText& page, const TMessageOperands& operands, std::span<const TTextSpan> links);
  void LinkReturn();

  void ServiceTyping(script::TStepContext& context);
  void ServiceTypingPause(script::TStepContext& context);
  void ServicePageEnd(script::TStepContext& context);
  bool AutoAdvanceDue(const script::TStepContext& context);
  // A click on a link records it for the next step; true when it did.
  bool TakeLinkClick(script::TStepContext& context);
  void CompletePage();
  void Advance(script::TStepContext& context);
  bool Skipping(const script::TStepContext& context) const;

  TContext c;
  script::TInterpreterState& state;
  int32_t currentMessage = -1;
  uint32_t currentUnique = 0;
  bool voiceStarted = false;
  int32_t voiceSilentFrames = 0;
  qelib::TString speakerTag;
  qelib::TString newestVoice;
  // Script steps so far, for the click mark's phase.
  int32_t steps = 0;
};
