// Drawing of animated graphic objects: the eased position of a move, group
// opacity through an off-screen composition, and the overlay.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "graphics/animatedgraphic.h"
#include "graphics/voveruv.h"

namespace {

// A quarter turn; the easing runs w = sin(counter * kQuarterTurn / length),
// fast at the start and slowing into the target.
constexpr double kQuarterTurn = 1.57079632675;

TAnimatedGraphic::TTraceSink& TraceSink() {
  static TAnimatedGraphic::TTraceSink sink;
  return sink;
}

int32_t Eased(int32_t from, int32_t to, double w) {
  const double value = double(from) + std::trunc((double(to) - double(from)) * w);
  return int32_t(std::clamp(value, double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

void TAnimatedGraphic::SetTraceSink(TTraceSink sink) { TraceSink() = std::move(sink); }

void TAnimatedGraphic::DrawnPosition(int32_t& drawX, int32_t& drawY) const {
  drawX = x;
  drawY = y;
  if (!Moving()) return;
  const double w = std::sin(moveCounter * kQuarterTurn / moveLength);
  drawX = Eased(x, targetX, w);
  drawY = Eased(y, targetY, w);
}

bool TAnimatedGraphic::DrawCurrent(VOveruv& renderer, int32_t atX, int32_t atY, float given, bool* started,
                                   bool withOverlay) {
  return Draw(renderer, int32_t(std::min<uint32_t>(step, INT32_MAX)), atX, atY, given, started, withOverlay);
}

void TAnimatedGraphic::DrawEntries(VOveruv& renderer, const std::vector<TSgxEntry>& entries, int32_t drawX,
                                   int32_t drawY, float entryScale, bool withOverlay, bool& allDrawn) {
  for (const TSgxEntry& entry : entries) {
    TGraphicObject* object = Object(entry.object);
    if (!object) {
      allDrawn = false;
      continue;
    }
    if (!object->Draw(renderer, entry.step, entry.x + drawX, entry.y + drawY, entry.opacity * entryScale,
                      nullptr, withOverlay)) {
      allDrawn = false;
    }
  }
}

bool TAnimatedGraphic::Draw(VOveruv& renderer, int32_t stepIndex, int32_t atX, int32_t atY, float given,
                            bool* started, bool withOverlay) {
  const TSgxSequence* sequence = shown ? CurrentSequence() : nullptr;
  if (!sequence || stepIndex < 0 || size_t(stepIndex) >= sequence->steps.size()) return false;
  const std::vector<TSgxEntry>& entries = sequence->steps[size_t(stepIndex)];
  if (entries.empty()) return false;
  const float o = opacity * given;
  if (o == 0.0f) return true;

  int32_t drawX = 0, drawY = 0;
  DrawnPosition(drawX, drawY);
  if (Moving()) {
    if (moveCounter == 0 && started) *started = true;
    if (TraceSink()) {
      char line[64];
      std::snprintf(line, sizeof line, "XY:(step:%d) %d,%d\r\n", moveCounter, drawX, drawY);
      TraceSink()(line);
    }
  }
  drawX += atX;
  drawY += atY;

  bool allDrawn = true;
  // Several entries at partial opacity are composed at full opacity first
  // and then shown as one picture, so overlapping parts do not show through
  // each other.
  if (o != 1.0f && entries.size() >= 2 && groupSlot >= 0) {
    renderer.PushCueList();
    renderer.BeginCueList(true);
    DrawEntries(renderer, entries, drawX, drawY, 1.0f, withOverlay, allDrawn);
    renderer.ComposeWithoutOutput();
    renderer.CopyScreen(groupSlot, false);
    renderer.BeginCueList(true);
    renderer.PopCueList();
    renderer.AddImage(0, 0, groupSlot, o, 0, 0);
  } else {
    DrawEntries(renderer, entries, drawX, drawY, o, withOverlay, allDrawn);
  }
  // The overlay belongs to the picture: it follows its position and fades
  // with it.
  if (withOverlay && overlay) overlay->Draw(renderer, stepIndex, drawX, drawY, o, started, withOverlay);
  return allDrawn;
}

bool TAnimatedGraphic::IsOnScreen(const VOveruv& renderer) const {
  const TSgxSequence* sequence = CurrentSequence();
  if (!sequence || sequence->steps.empty()) return false;
  if (sequence->steps.size() > 1) return true;
  for (const TSgxEntry& entry : sequence->steps[0]) {
    const TGraphicObject* object = Object(entry.object);
    if (!object) continue;
    const int64_t left = int64_t(entry.x) + x, top = int64_t(entry.y) + y;
    if (left < renderer.ScreenWidth() && left + object->Width() > 0 && top < renderer.ScreenHeight() &&
        top + object->Height() > 0) {
      return true;
    }
  }
  return false;
}
