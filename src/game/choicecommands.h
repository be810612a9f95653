#pragma once
// Choices (ops 9 and 153): up to eight labelled rows over the darkened
// scene, chosen by pointer or keys; the chosen number goes to TMP 255 and
// the story jumps to its target. Rows whose GLO 241 bit is set are shown
// grey and cannot be chosen; a row chosen before (read state) is
// remembered. A rich choice's rows may also have a picture, a preview page
// and a voice (TChoiceMedia).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/choicemedia.h"
#include "qelib/tstring.h"
#include "screens/buttonfocus.h"
#include "screens/screen.h"
#include "script/commandtable.h"
#include "script/interpreter.h"
#include "script/scriptsystem.h"
#include "script/variables.h"
#include "sound/voiceplayer.h"
#include "text/readlist.h"
#include "text/sortlist.h"

class TGraphicComponent;
class TSettings;
class TTextVariables;
class VOveruv;

class TChoiceCommands {
public:
  static constexpr int32_t kMaxChoices = 8;
  static constexpr int32_t kHoverFrames = 30;

  struct TContext {
    script::TScriptSystem& system;
    script::TVariables& variables;
    script::TInterpreter& interpreter;
    TSortList& readState;
    TReadList& history;
    TVoicePlayer& voices;
    TGraphicComponent& graphics;
    const script::TGalleryTables& gallery;
    const TTextVariables& textVariables;
    VOveruv* renderer;  // null: nothing is drawn
    // The quick save the AutoSave setting asks for before a choice.
    std::function<void(script::TStepContext&)> autoSave;
    // The keyboard's focus, shared with the buttons of the screens; null:
    // the rows keep their selection to themselves.
    screens::TButtonFocus* focus = nullptr;
    // Told of each row the selection reaches; null: nobody.
    screens::TRolloverListener* rollover = nullptr;
    // The translation played; null: the game's own language.
    const translate::TTranslator* translator = nullptr;
  };

  struct TChoice {
    qelib::TString label;
    int32_t target = 0;
    bool disabled = false;
    bool chosenBefore = false;
    int32_t hover = 0;
    // The row in the language played; empty: the label shows.
    std::string translation;
  };

  explicit TChoiceCommands(TContext context);
  void Register(script::TCommandTable& table);

  // The rows of the choice on screen (empty when none is shown) and the
  // selected row (-1: none).
  const std::vector<TChoice>& Choices() const { return choices; }
  int32_t Selection() const { return selection; }
  // The preview page of the selected row while the choice is shown, or null;
  // it takes the message window's place.
  const TFramedText* Preview() const;
  // Draws the choice while its wait runs.
  void Draw(const TSettings& settings);
  // A loaded game (or any other way out of the choice's waits) leaves no
  // rows behind, nor their pictures in the top list.
  void DropIfLeft();
  // Runs after a choice whose rows were lit: the screen fades from the
  // choice to what follows.
  void SetCrossFade(std::function<void(script::TStepContext&)> fade) { crossFade = std::move(fade); }

private:
  // Reads the rows of either choice command; recordWords is 2 for a plain
  // choice and 6 for a rich one.
  void Present(const script::TInstruction& in, int32_t recordWords, script::TStepContext& step);
  void ReadRows(const script::TInstruction& in, int32_t recordWords, uint32_t disabledMask);
  void Serve(script::TStepContext& step);
  void Finish(script::TStepContext& step);
  int32_t RowUnderPointer(const TInputState& input, const TSettings& settings) const;
  int32_t NextEnabled(int32_t from, int32_t direction) const;
  void MoveSelection(const TInputState& input, int32_t under, script::TStepContext& step);
  void OfferRows(bool byKey, const TSettings& settings) const;
  screens::TButtonFocus::TItem Row(int32_t row) const { return {this, static_cast<size_t>(row)}; }
  void CountHover();
  void Confirm(int32_t choice, bool markRead);
  void LoadFrameImages();

  TContext c;
  std::vector<TChoice> choices;
  TChoiceMedia media;
  int32_t setNumber = 0;
  int32_t unique = 0;
  int32_t selection = -1;
  int32_t preselected = -1;
  // The row under the pointer in the last frame: moving onto a row selects it.
  int32_t pointerRow = -1;
  std::function<void(script::TStepContext&)> crossFade;
};
