#pragma once
// The full-screen effects of the scripts: a flash of colour, a shake, a
// colour fade in, hold and out, and a quake along a wave. Each runs in a
// wait of its own that an advance input or skipping ends; none runs at all
// while skipping or with NoEffect on. Flash and fade fill the screen over
// the pictures; shake and quake move the pictures by the graphic
// component's shake offset, which is 0 again when they end.
#include <cstdint>
#include <optional>

#include "graphics/graphiccomponent.h"
#include "qelib/random.h"
#include "script/commandtable.h"
#include "script/interpreter.h"

class VOveruv;

constexpr int32_t kFlashFrames = 31;
constexpr int32_t kShakeFrames = 33;

// A phase envelope: rising over the in frames to (in)/(in + 1), 1 while it
// holds, falling over the out frames.
class TEffectEnvelope {
public:
  void Start(int32_t in, int32_t hold, int32_t out);
  // The next frame's value; false once every phase has run.
  bool Next(float& value);

private:
  int32_t frames[3] = {};
  int32_t phase = 3;
  int32_t frame = 0;
};

// The flash's opacity on frame c (1 to 31).
float FlashOpacity(int32_t frame);
// The shake's offset on frame c (from 0).
int32_t ShakeOffset(int32_t frame);

struct TQuakeWave {
  float frequency = 5.0f;  // per second
  float amplitude = 32.0f;
  float direction = 0.0f;  // in turns
  int32_t shape = 0;       // 0 square, 1 triangle, 2 sine, other: constant
};
// The quake's offset on frame n (from 1) at envelope value e.
void QuakeOffset(const TQuakeWave& wave, int32_t frame, float envelope, int32_t& dx, int32_t& dy);

class TScreenEffects {
public:
  struct TContext {
    TGraphicComponent& graphics;
    VOveruv* renderer;
    script::TInterpreter& interpreter;
    qelib::TRandom& random;
  };

  explicit TScreenEffects(TContext context) : c(context) {}
  void Register(script::TCommandTable& table);
  // Adds this frame's fill, if an effect drew one in this step.
  void Draw();
  // After a reload: nothing runs, the pictures stand where they belong.
  void Reset();

private:
  struct TFill {
    uint32_t colour = 0;
    float opacity = 0.0f;
    int32_t mode = 0;
  };

  bool Suppressed(const script::TStepContext& context) const;
  void Begin(int32_t waitState);
  void End();
  bool EndedByPlayer(script::TStepContext& context);
  void ServiceFlash(script::TStepContext& context);
  void ServiceShake(script::TStepContext& context);
  void ServiceColourFade(script::TStepContext& context);
  void ServiceQuake(script::TStepContext& context);

  TContext c;
  int32_t frame = 0;
  uint32_t colour = 0;
  int32_t mode = 0;
  bool vertical = false;
  TEffectEnvelope envelope;
  TQuakeWave wave;
  std::optional<TFill> fill;
};
