/*
 * Runs the flash, shake, colour fade and quake as interpreter waits. A command reads its operands
 * and calls Begin; the matching service then advances the effect step by step until it runs out or
 * the player ends it, and End lets the script go on. Flash and fade leave a fill for Draw, shake
 * and quake move the pictures through SetShake. The effects share the frame counter, envelope and
 * colour, which works because the interpreter holds a single wait state.
 */
#include "game/screeneffects.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "config/settings.h"
#include "graphics/voveruv.h"

namespace {

using script::TInstruction;
using script::TStepContext;

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kFlashSteps = 64;
// The redraw flag is forced on this frame of a flash.
constexpr int32_t kFlashRedrawFrame = 8;
constexpr int32_t kShakeAmplitude = 128;
constexpr int32_t kAdditiveMode = 1;
// Offsets beyond this move the pictures off the screen anyway.
constexpr double kLargestOffset = 4096.0;

// An omitted operand holds kDefaultWord; the helpers below then use the command's fallback.
bool Given(const TInstruction& in, int32_t operand) { return in.Word(operand) != script::kDefaultWord; }
uint32_t WordOr(const TInstruction& in, int32_t operand, uint32_t fallback) {
  return Given(in, operand) ? in.Word(operand) : fallback;
}
float FloatOr(const TInstruction& in, int32_t operand, float fallback) {
  return Given(in, operand) ? in.Float(operand) : fallback;
}
// Both the operand and its fallback are in seconds.
int32_t FramesOr(const TInstruction& in, int32_t operand, float fallback) {
  return script::SecondsToFrames(FloatOr(in, operand, fallback));
}

// A script's amplitude or direction may be huge or not a number.
int32_t ToOffset(double value) {
  // The clamp comes before the cast, as converting an out-of-range double to int is undefined.
  // Infinity and NaN give 0, and -3.7 becomes -3.
  return std::isfinite(value) ? int32_t(std::trunc(std::clamp(value, -kLargestOffset, kLargestOffset))) : 0;
}

}  // namespace

void TEffectEnvelope::Start(int32_t in, int32_t hold, int32_t out) {
  frames[0] = in;
  frames[1] = hold;
  frames[2] = out;
  phase = 0;
  frame = 0;
}

bool TEffectEnvelope::Next(float& value) {
  // A loop rather than a single test, so that phases of zero length are passed over within one
  // call.
  while (phase < 3 && frame >= frames[phase]) {
    ++phase;
    frame = 0;
  }
  if (phase >= 3) return false;
  const float j = float(frame + 1);
  // A rise of 3 frames gives 0.25, 0.5, 0.75, the hold gives 1, and a fall of 3 gives 0.75, 0.5,
  // 0.25. Dividing by the length plus one keeps both ramps off 0 and 1, so no frame is spent on an
  // invisible step.
  value = phase == 0 ? j / float(frames[0] + 1) : phase == 1 ? 1.0f : 1.0f - j / float(frames[2] + 1);
  ++frame;
  return true;
}

// Frame 8 gives 0.875 and frame 64 would give 0.
float FlashOpacity(int32_t frame) { return 1.0f - float(frame) / float(kFlashSteps); }

// The swing halves every four frames. Frames 0 and 1 would divide by zero;
// they swing as far as frames 2 and 3, the other way.
int32_t ShakeOffset(int32_t frame) {
  // Each k lasts two frames and its parity sets the sign; the reach is 128 divided by k / 2. From
  // frame 0 on, the pairs swing 128, -128, 128, -64, 64, -42, 42.
  const int32_t k = frame / 2 + 1;
  const int32_t swing = (k % 2 == 1) ? kShakeAmplitude : -kShakeAmplitude;
  return swing / std::max(1, k / 2);
}

void QuakeOffset(const TQuakeWave& wave, int32_t frame, float envelope, int32_t& dx, int32_t& dy) {
  constexpr double kTurn = 2.0 * std::numbers::pi;
  const double period = double(script::kFramesPerSecond) / double(wave.frequency);
  // A frequency of zero makes the period infinite, and a negative one makes it negative; both
  // leave the wave at its start instead of spoiling the offset.
  const double cycles = std::isfinite(period) && period > 0.0 ? double(frame) / period : 0.0;
  double x = cycles - std::floor(cycles);
  double v = envelope;
  // Shape 0 jumps between the full strength and its opposite, shape 2 follows a sine, and an
  // unlisted shape holds a steady push scaled by the envelope alone.
  switch (wave.shape) {
    case 0:
      if (x >= 0.5) v = -v;
      break;
    case 1:
      if (x >= 0.5) {
        x -= 0.5;
        v = -v;
      }
      v *= x < 0.25 ? 4.0 * x : 1.0 - 4.0 * x;
      break;
    case 2:
      v *= std::sin(kTurn * x);
      break;
    default:
      break;
  }
  // Direction is a fraction of a full turn: with strength 1 and amplitude 32, direction 0 gives
  // (0, -32) and 0.25 gives (32, 0).
  dx = ToOffset(v * std::sin(kTurn * wave.direction) * wave.amplitude);
  dy = ToOffset(v * -std::cos(kTurn * wave.direction) * wave.amplitude);
}

void TScreenEffects::Register(script::TCommandTable& table) {
  using namespace script;
  table.Register(op::kFlash, [this](const TInstruction& in, TStepContext& step) {
    // A suppressed effect sets no wait state, so the script runs on without a pause.
    if (Suppressed(step)) return;
    colour = WordOr(in, 0, kWhite);
    Begin(kWaitFlash);
  });
  table.Register(op::kShake, [this](const TInstruction& in, TStepContext& step) {
    if (Suppressed(step)) return;
    // Without an operand the axis is drawn at random.
    vertical = (Given(in, 0) ? in.Int(0) : c.random.Random(2)) != 0;
    Begin(kWaitShake);
  });
  table.Register(op::kFade, [this](const TInstruction& in, TStepContext& step) {
    if (Suppressed(step)) return;
    // By default there is no rise or hold, just a fall of one second.
    envelope.Start(FramesOr(in, 0, 0.0f), FramesOr(in, 1, 0.0f), FramesOr(in, 2, 1.0f));
    colour = WordOr(in, 3, kWhite);
    // Modes other than the additive one fall back to 0.
    mode = Given(in, 4) && in.Int(4) == kAdditiveMode ? kAdditiveMode : 0;
    Begin(kWaitColourFade);
  });
  table.Register(op::kQuake, [this](const TInstruction& in, TStepContext& step) {
    if (Suppressed(step)) return;
    envelope.Start(FramesOr(in, 0, 0.0f), FramesOr(in, 1, 0.5f), FramesOr(in, 2, 0.2f));
    wave = {FloatOr(in, 3, 5.0f), FloatOr(in, 4, 32.0f), FloatOr(in, 5, 0.0f),
            Given(in, 6) ? int32_t(in.Word(6) & 0xFFFF) : 0};
    Begin(kWaitQuake);
  });
  table.RegisterWait(kWaitFlash, [this](TStepContext& step) { ServiceFlash(step); });
  table.RegisterWait(kWaitShake, [this](TStepContext& step) { ServiceShake(step); });
  table.RegisterWait(kWaitColourFade, [this](TStepContext& step) { ServiceColourFade(step); });
  table.RegisterWait(kWaitQuake, [this](TStepContext& step) { ServiceQuake(step); });
}

bool TScreenEffects::Suppressed(const TStepContext& context) const {
  return context.settings.NoEffect || c.interpreter.Skipping(context);
}

void TScreenEffects::Begin(int32_t waitState) {
  frame = 0;
  c.interpreter.State().waitState = waitState;
}

void TScreenEffects::End() {
  // Brings the pictures back to rest, whatever offset the last frame left. The fill needs no
  // clearing here, since Draw drops it after use.
  c.graphics.SetShake(0, 0);
  c.interpreter.State().waitState = script::kWaitRun;
  c.interpreter.State().continueFlag = true;
}

// Clears what an effect shows but leaves the wait state alone, unlike End.
void TScreenEffects::Reset() {
  c.graphics.SetShake(0, 0);
  fill.reset();
}

bool TScreenEffects::EndedByPlayer(TStepContext& context) {
  if (!c.interpreter.AdvanceInput(context) && !c.interpreter.Skipping(context)) return false;
  // Uses up the input that ended the effect, so that it does not also act on what follows.
  c.interpreter.ConsumeInput(context);
  return true;
}

void TScreenEffects::ServiceFlash(TStepContext& context) {
  // The counter rises before use, so the frames shown are 1 to kFlashFrames and the first opacity
  // is 63/64.
  if (EndedByPlayer(context) || ++frame > kFlashFrames) {
    End();
    return;
  }
  fill = TFill{colour, FlashOpacity(frame), 0};
  if (frame == kFlashRedrawFrame) c.interpreter.State().redraw = true;
  c.interpreter.ConsumeInput(context);
}

void TScreenEffects::ServiceShake(TStepContext& context) {
  if (EndedByPlayer(context) || frame >= kShakeFrames) {
    End();
    return;
  }
  // Here the counter rises after use, so the offsets start with frame 0.
  const int32_t offset = ShakeOffset(frame++);
  c.graphics.SetShake(vertical ? 0 : offset, vertical ? offset : 0);
  c.interpreter.ConsumeInput(context);
}

void TScreenEffects::ServiceColourFade(TStepContext& context) {
  float opacity = 0.0f;
  if (EndedByPlayer(context) || !envelope.Next(opacity)) {
    End();
    return;
  }
  fill = TFill{colour, opacity, mode};
  c.interpreter.ConsumeInput(context);
}

void TScreenEffects::ServiceQuake(TStepContext& context) {
  float strength = 0.0f;
  if (EndedByPlayer(context) || !envelope.Next(strength)) {
    End();
    return;
  }
  int32_t dx = 0, dy = 0;
  // The wave runs on frame, starting at 1, while the envelope keeps its own count that restarts
  // with each phase; the swing thus continues smoothly from rise to hold to fall.
  QuakeOffset(wave, ++frame, strength, dx, dy);
  c.graphics.SetShake(dx, dy);
  c.interpreter.ConsumeInput(context);
}

void TScreenEffects::Draw() {
  if (!fill) return;
  if (c.renderer) {
    c.renderer->AddFill(0, 0, c.renderer->ScreenWidth(), c.renderer->ScreenHeight(), fill->colour,
                        fill->opacity, fill->mode);
  }
  // A fill lasts for one drawing, even without a renderer, so a service has to set it again for
  // each frame.
  fill.reset();
}
