/*
 * Turns picture commands into changes of the background, the characters and the effect layers,
 * then hands over to a transition or an animation wait. Loads take effect on the objects at once;
 * WaitForTransition only records the transition number and the wait state for a later step.
 * Character and effect changes go through BatchCheck instead, so that neighbouring commands can
 * share one transition. Moves set no wait, and a script that must hold for them uses the animation
 * waits, whose handlers keep their progress in watchedSlot and the interpreter's frame counter.
 */
#include "game/picturecommands.h"

#include "config/inputstate.h"
#include "config/settings.h"
#include "game/wipemasks.h"

namespace {

using script::TInstruction;
using script::TStepContext;

constexpr float kDefaultMoveSeconds = 1.0f;
constexpr float kDefaultViewScrollSeconds = 0.5f;
// The parameter block's defaults: a grey ramp from black through mid grey
// to white leaves a picture as it is, and so do factors of 1.
constexpr uint32_t kDefaultToneColours[3] = {0x000000, 0x808080, 0xFFFFFF};
constexpr float kDefaultFactor = 1.0f;
constexpr uint32_t kMirrorLeftRightBit = 1u << 0;
constexpr uint32_t kMirrorTopBottomBit = 1u << 1;
// The transition number of the wipe through a mask picture.
constexpr int32_t kMaskTransition = 0x7FFF;

bool Given(const TInstruction& in, int32_t operand) { return in.Word(operand) != script::kDefaultWord; }

uint32_t WordOr(const TInstruction& in, int32_t operand, uint32_t fallback) {
  return Given(in, operand) ? in.Word(operand) : fallback;
}

float FloatOr(const TInstruction& in, int32_t operand, float fallback) {
  return Given(in, operand) ? in.Float(operand) : fallback;
}

int32_t LowHalf(uint32_t word) { return static_cast<int32_t>(word & 0xFFFF); }
// The low half serves as a slot without a sign or as a signed coordinate, the high half is always
// signed: 0xFFFF0002 gives slot 2 and the value -1.
int32_t SignedLow(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }
int32_t SignedHigh(uint32_t word) { return static_cast<int16_t>(word >> 16); }

// Seconds operands become whole frames; -1 takes the command's default.
int32_t FramesOr(const TInstruction& in, int32_t operand, float fallback) {
  return script::SecondsToFrames(FloatOr(in, operand, fallback));
}

bool Animating(const TAnimatedGraphic& object) {
  const TSgxSequence* sequence = object.CurrentSequence();
  // A sequence of a single step is a still picture and does not count as animation.
  return object.Moving() || (sequence && sequence->steps.size() > 1);
}

}  // namespace

// The block takes eight operands from first on: three tone colours, the tone strength, the red,
// green and blue factors, and the mirror flags. With first = 1 these are operands 1 to 8, which is
// why such commands have their next operand at 9.
TGraphicAdjustments ReadParameterBlock(const TInstruction& in, int32_t first) {
  TGraphicAdjustments block;
  const int32_t colourEnd = first + 4;
  const int32_t factorEnd = first + 7;
  // One given operand is enough to switch its whole group on; the others in the group then take
  // their defaults. A colour given without a strength leaves the strength at 0.
  for (int32_t i = first; i < colourEnd; ++i) block.applyTone |= Given(in, i) ? 1 : 0;
  for (int32_t i = colourEnd; i < factorEnd; ++i) block.applyCurves |= Given(in, i) ? 1 : 0;
  for (int32_t i = 0; i < 3; ++i) block.toneColours[i] = WordOr(in, first + i, kDefaultToneColours[i]);
  block.toneStrength = FloatOr(in, first + 3, 0.0f);
  block.redCurve = FloatOr(in, colourEnd, kDefaultFactor);
  block.greenCurve = FloatOr(in, colourEnd + 1, kDefaultFactor);
  block.blueCurve = FloatOr(in, colourEnd + 2, kDefaultFactor);
  // Flags of 1 mirror left to right, 2 top to bottom, and 3 both ways.
  const uint32_t flags = WordOr(in, factorEnd, 0);
  block.mirrorLeftRight = (flags & kMirrorLeftRightBit) ? 1 : 0;
  block.mirrorTopBottom = (flags & kMirrorTopBottomBit) ? 1 : 0;
  return block;
}

// A default operand gives the empty name, which the character and effect commands take as an order
// to clear the slot.
qelib::TString TPictureCommands::NameAt(const TInstruction& in, int32_t operand) const {
  qelib::TString name;
  if (Given(in, operand)) c.system.Name(in.Word(operand), name);
  return name;
}

void TPictureCommands::LoadBackground(const qelib::TString& name, const TBackgroundLoad& load) {
  TAnimatedGraphic& background = Background();
  // A null pointer, not a block of defaults, stands for a load without adjustments.
  background.LoadByName(c.renderer, kBackgroundPack, name, load.hasAdjustments ? &load.adjustments : nullptr);
  background.SetPendingSequence(kFreezeSequence);
  // The script can switch this marking off, so that a background shown meanwhile is not entered as
  // seen in the gallery.
  if (!(c.interpreter.State().markingBits & script::kMarkNoBackgrounds))
    script::MarkBackgroundSeen(c.gallery, c.variables, name);
  // Without this early return a new background clears every character slot.
  if (load.keepCharacters) return;
  for (int32_t slot = 0; slot < c.graphics.Count(kSpriteList); ++slot) Character(slot).Release(c.renderer);
}

bool TPictureCommands::SetCharacter(int32_t slot, const qelib::TString& name,
                                    const TGraphicAdjustments* adjustments) {
  TAnimatedGraphic& character = Character(slot);
  // The name is kept before the slot changes, because the result tells whether the name is a
  // different one. Loading the same name again returns false even if the adjustments differ.
  const qelib::TString before = character.NameRead();
  if (name.empty()) {
    character.Release(c.renderer);
  } else {
    character.LoadByName(c.renderer, kCharacterPack, name, adjustments);
  }
  return character.NameRead() != before;
}

void TPictureCommands::WaitForTransition(int32_t transition) {
  script::TInterpreterState& state = c.interpreter.State();
  state.transitionNumber = transition;
  state.waitState = script::kWaitChooseTransition;
}

// Holds the transition back while the next command belongs to the same batch. Of three batched
// character changes the first two only go on, their transition numbers unused, and the third
// starts one transition for all of them.
void TPictureCommands::BatchCheck(int32_t transition) {
  if (c.interpreter.NextJoinsBatch()) {
    c.interpreter.State().continueFlag = true;
  } else {
    WaitForTransition(transition);
  }
}

TViewRect TPictureCommands::ViewOf(const TInstruction& in) const {
  bool allDefault = true;
  for (int32_t i = 0; i < 4; ++i) allDefault = allDefault && !Given(in, i);
  // The default rectangle needs all four operands left out; a single given one makes all four be
  // read as they stand.
  if (allDefault) return {};
  return {in.Int(0), in.Int(1), in.Int(2), in.Int(3)};
}

void TPictureCommands::Register(script::TCommandTable& table) {
  RegisterBackgrounds(table);
  RegisterCharacters(table);
  RegisterMoves(table);
  RegisterAnimationWaits(table);
}

void TPictureCommands::RegisterBackgrounds(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  // Background loads: [0] the name; the transition follows the other operands.
  auto background = [this](TIn in, int32_t transition, TBackgroundLoad load) {
    LoadBackground(NameAt(in, 0), load);
    WaitForTransition(in.Int(transition));
  };
  auto placed = [this](TIn in, int32_t transition, int32_t x, TBackgroundLoad load) {
    LoadBackground(NameAt(in, 0), load);
    // The coordinates are two neighbouring operands behind the transition: operands 2 and 3 for
    // kBgAt, 10 and 11 for kBgAtParam.
    Background().SetPosition(in.Int(x), in.Int(x + 1));
    WaitForTransition(in.Int(transition));
  };
  // The scroll from start to end follows the transition.
  auto scrolled = [this](TIn in, int32_t transition, TBackgroundLoad load) {
    LoadBackground(NameAt(in, 0), load);
    // Each point is packed into one word, x in the low half and y in the high half: 0x0020FFF0 is
    // x = -16, y = 32. The two times default to 0 seconds.
    const TBackgroundScroll scroll{SignedLow(in.Word(1)),  SignedHigh(in.Word(1)), SignedLow(in.Word(2)),
                                   SignedHigh(in.Word(2)), FramesOr(in, 3, 0.0f),  FramesOr(in, 4, 0.0f)};
    // The picture stands at the start point while the transition shows it, and stays there when no
    // scroll hook is set.
    Background().SetPosition(scroll.startX, scroll.startY);
    WaitForTransition(in.Int(transition));
    if (scrollHook) scrollHook(scroll);
  };
  auto withBlock = [](TIn in, int32_t first, bool keep) {
    return TBackgroundLoad{keep, true, ReadParameterBlock(in, first)};
  };
  const TBackgroundLoad keep{true, false, {}};
  // The handlers run long after this function has returned, so they capture the helper lambdas by
  // value; references to these locals would dangle.
  table.Register(op::kBg, [=](TIn in, TCtx) { background(in, 1, {}); });
  table.Register(op::kBgKeep, [=](TIn in, TCtx) { background(in, 1, keep); });
  table.Register(op::kBgAt, [=](TIn in, TCtx) { placed(in, 1, 2, {}); });
  table.Register(op::kBgScroll, [=](TIn in, TCtx) { scrolled(in, 5, {}); });
  table.Register(op::kBgParam, [=](TIn in, TCtx) { background(in, 9, withBlock(in, 1, false)); });
  table.Register(op::kBgKeepParam, [=](TIn in, TCtx) { background(in, 9, withBlock(in, 1, true)); });
  table.Register(op::kBgAtParam, [=](TIn in, TCtx) { placed(in, 9, 10, withBlock(in, 1, false)); });
  // The scroll's own operands 1 to 4 come first here, so the block fills 5 to 12 and the
  // transition moves to 13.
  table.Register(op::kBgScrollParam, [=](TIn in, TCtx) { scrolled(in, 13, withBlock(in, 5, false)); });
  // [1] names the rule mask the transition wipes through.
  table.Register(op::kBgMask, [this](TIn in, TCtx) {
    LoadBackground(NameAt(in, 0), {});
    LoadRuleMask(c.renderer, NameAt(in, 1));
    // This command has no transition operand: naming a mask already decides the transition.
    WaitForTransition(kMaskTransition);
  });
  table.Register(op::kBgAnim, [this](TIn in, TCtx) {
    Background().SelectSequence(NameAt(in, 0));
    // The first name is selected now, the second is left pending on the same object.
    Background().SetPendingSequence(std::string_view(NameAt(in, 1)));
  });
  table.Register(op::kView, [this](TIn in, TCtx) {
    const TViewRect view = ViewOf(in);
    c.graphics.SetScrollLimits(view.x0, view.y0, view.x1, view.y1);
  });
  table.Register(op::kViewScroll, [this](TIn in, TCtx) {
    const TViewRect view = ViewOf(in);
    // With a hook the view can move over time, half a second by default. Without one it jumps to
    // its target, just as kView does.
    if (viewScrollHook) {
      viewScrollHook(view, FramesOr(in, 4, kDefaultViewScrollSeconds));
    } else {
      c.graphics.SetScrollLimits(view.x0, view.y0, view.x1, view.y1);
    }
  });
}

void TPictureCommands::RegisterCharacters(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  table.Register(op::kChr, [this](TIn in, TCtx) {
    SetCharacter(LowHalf(in.Word(0)), NameAt(in, 1), nullptr);
    // The first operand packs both values: the slot in its low half, the transition in its high
    // half.
    BatchCheck(SignedHigh(in.Word(0)));
  });
  table.Register(op::kChrParam, [this](TIn in, TCtx) {
    const TGraphicAdjustments block = ReadParameterBlock(in, 2);
    SetCharacter(LowHalf(in.Word(0)), NameAt(in, 1), &block);
    BatchCheck(SignedHigh(in.Word(0)));
  });
  table.Register(op::kChrSet, [this](TIn in, TCtx) {
    // When the slot already has this name there is nothing new to show, so no transition is
    // started.
    if (SetCharacter(LowHalf(in.Word(0)), NameAt(in, 1), nullptr)) BatchCheck(in.Int(2));
  });
  table.Register(op::kChrClear, [this](TIn in, TCtx) {
    const int32_t first = LowHalf(in.Word(0));
    // A count of -1 means up to the last place: with first = 2 the slots from 2 to kSpritePlaces -
    // 1 are cleared.
    const int32_t count =
        SignedHigh(in.Word(0)) == -1 ? TGraphicComponent::kSpritePlaces - first : SignedHigh(in.Word(0));
    bool anyShown = false;
    for (int32_t slot = first; slot < first + count; ++slot) {
      // The name must be read before the release, which empties the slot. If all the slots were
      // empty, the transition is left out.
      anyShown = anyShown || !Character(slot).NameRead().empty();
      Character(slot).Release(c.renderer);
    }
    if (anyShown) BatchCheck(in.Int(1));
  });
  table.Register(op::kChr3, [this](TIn in, TCtx) {
    // A name left out clears its slot, so the command sets the whole group of three; one
    // transition then covers them.
    for (int32_t slot = 0; slot < 3; ++slot) SetCharacter(slot, NameAt(in, slot), nullptr);
    BatchCheck(in.Int(3));
  });
  table.Register(op::kEff, [this](TIn in, TCtx) {
    TAnimatedGraphic& layer = c.graphics.Object(kUnderOverList, LowHalf(in.Word(0)));
    const qelib::TString name = NameAt(in, 1);
    if (name.empty()) {
      layer.Release(c.renderer);
    } else {
      layer.LoadByName(c.renderer, kEffectLayerPack, name, nullptr);
      // Effect layers get the freeze sequence as their pending one, as backgrounds do, while
      // characters are loaded without it.
      layer.SetPendingSequence(kFreezeSequence);
    }
    BatchCheck(SignedHigh(in.Word(0)));
  });
}

void TPictureCommands::RegisterMoves(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  table.Register(op::kChrMove, [this](TIn in, TCtx) {
    Character(LowHalf(in.Word(0)))
        .MoveTo(SignedLow(in.Word(1)), SignedHigh(in.Word(1)), FramesOr(in, 2, kDefaultMoveSeconds));
  });
  table.Register(op::kChrMoveX, [this](TIn in, TCtx) {
    // With one coordinate to give, the target shares the first operand with the slot: 0xFFF00001
    // sends slot 1 to x = -16.
    Character(LowHalf(in.Word(0))).MoveX(SignedHigh(in.Word(0)), FramesOr(in, 1, kDefaultMoveSeconds));
  });
  table.Register(op::kChrMoveY, [this](TIn in, TCtx) {
    Character(LowHalf(in.Word(0))).MoveY(SignedHigh(in.Word(0)), FramesOr(in, 1, kDefaultMoveSeconds));
  });
}

void TPictureCommands::RegisterAnimationWaits(script::TCommandTable& table) {
  using namespace script;
  using TIn = const TInstruction&;
  using TCtx = TStepContext&;
  table.Register(op::kAnimWait, [this](TIn in, TCtx) {
    // With everything settled no wait is entered, even if a slot is named.
    if (c.graphics.AllSettled()) return;
    // Kept in a member because the wait's handler runs in later steps and does not see the
    // instruction. -1 watches all the objects.
    watchedSlot = Given(in, 0) ? LowHalf(in.Word(0)) : -1;
    c.interpreter.State().waitState = kWaitAnimation;
  });
  table.Register(op::kBgAnimWait, [this](TIn in, TCtx) {
    c.interpreter.State().frameCounter = Given(in, 0) ? in.Int(0) : 0;
    c.interpreter.State().waitState = kWaitBackgroundAnimation;
  });
  table.RegisterWait(kWaitAnimation, [this](TCtx context) { ServiceAnimationWait(context); });
  table.RegisterWait(kWaitBackgroundAnimation, [this](TCtx context) { ServiceBackgroundAnimation(context); });
}

// Skipping or an advance input ends an animation wait at once.
bool TPictureCommands::EndedByPlayer(TStepContext& context) {
  // The input is consumed only when it ends the wait, so that the same click does not also advance
  // what comes next.
  if (!c.interpreter.AdvanceInput(context) && !c.interpreter.Skipping(context)) return false;
  c.interpreter.ConsumeInput(context);
  return true;
}

void TPictureCommands::ServiceAnimationWait(TStepContext& context) {
  const bool still = watchedSlot < 0 ? c.graphics.AllSettled() : !Animating(Character(watchedSlot));
  // The settled test comes first, so a click in the very step where the animation comes to rest is
  // not consumed here.
  if (still || EndedByPlayer(context)) {
    c.interpreter.State().waitState = script::kWaitRun;
    c.interpreter.State().continueFlag = true;
    return;
  }
  c.interpreter.ConsumeInput(context);
}

// The frame counter holds the extra rounds still to show.
void TPictureCommands::ServiceBackgroundAnimation(TStepContext& context) {
  script::TInterpreterState& state = c.interpreter.State();
  const TSgxSequence* sequence = Background().CurrentSequence();
  // A background without a sequence counts as being on its last step, so the wait still ends there
  // once the counter has run out.
  const bool lastFrame = !sequence || Background().Step() + 1 >= sequence->steps.size();
  // The counter drops only in a pass that finds the last step and no input from the player.
  // Starting from 2, the first such pass leaves 1, the second leaves 0, and the third ends the
  // wait.
  if (EndedByPlayer(context) || (lastFrame && state.frameCounter-- <= 0)) {
    state.waitState = script::kWaitRun;
    state.continueFlag = true;
    return;
  }
  c.interpreter.ConsumeInput(context);
}
