#pragma once
// Transitions between pictures, the background scrolls that follow them, and
// the view's glide into a new rectangle. A picture change enters the choose-transition wait: the screen as
// last shown is captured as the old picture, the new scene is composed aside as the new picture, and the
// transition then draws one frame per step, either with the script waiting or in the background while the
// script goes on (the cross-fades and edge wipes, unless another picture change follows, OLSync is on or GLO
// 244 asks to wait). Op 152 waits for a background transition. Skipping, NoWipe and a cut show the new
// picture at once.
#include <cstdint>

#include "game/picturecommands.h"
#include "graphics/graphiccomponent.h"
#include "graphics/transitionframe.h"
#include "script/commandtable.h"
#include "script/interpreter.h"

class VOveruv;

// A transition longer than this many seconds (GLO 242, 243) is cut to it.
constexpr float kLongestTransitionSeconds = 60.0f;
// The cross-fade from a choice screen whose pictures were showing.
constexpr int32_t kChoiceCrossFadeFrames = 30;

// Frames of a transition of the given seconds: ceil(seconds x 30); 30 for
// none, zero, negative or not a number; at most the longest.
int32_t TransitionFrames(float seconds);

class TTransitionCommands {
public:
  struct TContext {
    TGraphicComponent& graphics;
    VOveruv* renderer;  // null: every transition is a cut
    script::TInterpreter& interpreter;
    script::TVariables& variables;
  };

  explicit TTransitionCommands(TContext context);
  void Register(script::TCommandTable& table);

  // This frame's pictures: the running transition's next frame, or the
  // scene; either way the scene's objects then advance one frame.
  void DrawPictures();
  // Starts a waiting cross-fade from the screen as shown to the scene.
  void CrossFadeFromScreen(script::TStepContext& context, int32_t frames);
  // A background scroll after the transition that starts next.
  void ScrollAfterTransition(const TBackgroundScroll& scroll);
  // Op 140: the view moves into the rectangle over the frames, slowing
  // down as it arrives, and the rectangle becomes the view's limits; from
  // inside it, or in no time, the limits are set at once.
  void ScrollViewInto(const TViewRect& view, int32_t frames);
  // After a reload: no transition or scroll runs.
  void Reset();

  // The transition drawing now: its number, the counter of its next frame,
  // its length, and whether the script goes on meanwhile.
  struct TRunning {
    bool active = false;
    bool background = false;
    int32_t type = 0;
    int32_t counter = 0;
    int32_t length = 0;
  };
  const TRunning& Current() const { return running; }
  bool Running() const { return running.active; }
  bool InBackground() const { return running.active && running.background; }

private:
  void Choose(script::TStepContext& context);
  // Captures the old picture and composes the new one; false without a
  // renderer.
  bool TakePictures();
  int32_t LengthFor(bool changed);
  bool WaitsForTransition(const script::TStepContext& context) const;
  void Start(int32_t type, int32_t length, bool background);
  void ServiceTransition(script::TStepContext& context);
  void Finish();
  void Resume();
  void ServiceScrollDelay(script::TStepContext& context);
  void ServiceScroll(script::TStepContext& context);
  void ServiceViewScroll(script::TStepContext& context);
  bool EndedByPlayer(script::TStepContext& context);
  bool Skipping(const script::TStepContext& context) const;

  TContext c;
  TRunning running;
  TBackgroundScroll scroll;
  int32_t scrollFrame = 0;
  // Op 140: from p to q within the rectangle.
  TViewRect view;
  int32_t fromX = 0, fromY = 0, toX = 0, toY = 0, viewFrames = 0;
};
