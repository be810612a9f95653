#pragma once
// The commands that change the picture: backgrounds, characters and effect
// layers loaded by name (with or without a colour and mirror parameter
// block), their moves, the background's animation sequences and view
// rectangle, and the waits on animations. A change either joins the batch
// of changes that follow it or waits for its transition.
#include <cstdint>
#include <functional>

#include "graphics/graphiccomponent.h"
#include "script/commandtable.h"
#include "script/gallery.h"
#include "script/interpreter.h"

class VOveruv;

// The packs the pictures come from.
constexpr const char* kBackgroundPack = "misc/bg.pk";
constexpr const char* kCharacterPack = "misc/chr.pk";
constexpr const char* kEffectLayerPack = "misc/eff.pk";
// The sequence a background and an effect layer continue with once their
// current one has run: a picture that stands still.
constexpr const char* kFreezeSequence = "FREEZE";

// The load parameter block of the *_param commands as the graphic objects
// take it: the colour part becomes the tone ramp, the factors the channel
// curves, the flag bits the mirrors. The block's eight operands start at
// first.
TGraphicAdjustments ReadParameterBlock(const script::TInstruction& in, int32_t first);

// A background scroll of ops 7 and 45: from start to end, after a delay,
// over a duration (frames), once the transition has run.
struct TBackgroundScroll {
  int32_t startX = 0, startY = 0;
  int32_t endX = 0, endY = 0;
  int32_t delay = 0, duration = 0;
};

// A view rectangle of the background (ops 135, 140).
struct TViewRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

class TPictureCommands {
public:
  struct TContext {
    TGraphicComponent& graphics;
    // Null where nothing is drawn (tests of the commands alone).
    VOveruv* renderer;
    script::TScriptSystem& system;
    script::TVariables& variables;
    script::TInterpreter& interpreter;
    const script::TGalleryTables& gallery;
  };

  explicit TPictureCommands(TContext context) : c(context) {}
  void Register(script::TCommandTable& table);
  // Told of every background scroll as its transition starts; without it
  // the background stands at the start.
  void SetScrollHook(std::function<void(const TBackgroundScroll&)> hook) { scrollHook = std::move(hook); }
  // Told of op 140's view rectangle and frames; without it the view moves
  // into the rectangle at once.
  void SetViewScrollHook(std::function<void(const TViewRect&, int32_t)> hook) {
    viewScrollHook = std::move(hook);
  }

private:
  struct TBackgroundLoad {
    bool keepCharacters = false;
    bool hasAdjustments = false;
    TGraphicAdjustments adjustments;
  };

  qelib::TString NameAt(const script::TInstruction& in, int32_t operand) const;
  TAnimatedGraphic& Background() { return c.graphics.Object(kBackgroundList, 0); }
  TAnimatedGraphic& Character(int32_t slot) { return c.graphics.Object(kSpriteList, slot); }
  void LoadBackground(const qelib::TString& name, const TBackgroundLoad& load);
  // Loads a character slot, or clears it for no name; true when the picture
  // it shows changed.
  bool SetCharacter(int32_t slot, const qelib::TString& name, const TGraphicAdjustments* adjustments);
  void WaitForTransition(int32_t transition);
  // The next instruction decides: join its batch, or wait for the transition.
  void BatchCheck(int32_t transition);
  // Operands 0 to 3; all four default: the rectangle (0, 0, 0, 0).
  TViewRect ViewOf(const script::TInstruction& in) const;

  void RegisterBackgrounds(script::TCommandTable& table);
  void RegisterCharacters(script::TCommandTable& table);
  void RegisterMoves(script::TCommandTable& table);
  void RegisterAnimationWaits(script::TCommandTable& table);
  void ServiceBackgroundAnimation(script::TStepContext& context);
  void ServiceAnimationWait(script::TStepContext& context);
  bool EndedByPlayer(script::TStepContext& context);

  TContext c;
  // Wait 23's watched character slot (-1: any object).
  int32_t watchedSlot = -1;
  std::function<void(const TBackgroundScroll&)> scrollHook;
  std::function<void(const TViewRect&, int32_t)> viewScrollHook;
};
