/*
 * Runs the backlog one step at a time: Run draws the background and the entries, lets the input
 * handlers act, then draws the scroll bar. They share scroll, the distance in lines from the
 * newest text: 0 shows the end of the history, negative values reach back. Entries are drawn
 * before wheel, keys and scroll bar are handled, so a new position shows in the text one step
 * later. EndStep belongs after every step, with or without Run, because it notices a step in which
 * Run was left out.
 */
#include "screens/backlogscreen.h"

#include <algorithm>
#include <cmath>

#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/slotmap.h"
#include "graphics/voveruv.h"
#include "screens/systemsound.h"
#include "sound/charactertable.h"
#include "sound/soundsettings.h"
#include "sound/voiceplayer.h"
#include "text/fontparameter.h"
#include "text/readingstyle.h"
#include "text/readlist.h"

namespace screens {

namespace {

constexpr int32_t kThumbSlot = slot::kBacklogPanel + 1;
constexpr int32_t kArrowSlot = slot::kBacklogPanel + 2;
constexpr int32_t kArrowHeldSlot = slot::kBacklogPanel + 3;

constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr float kDimming = 0.5f;

constexpr int32_t kFirstRowY = 74;
constexpr int32_t kFontSlot = 2;
constexpr int32_t kPitch = 20;
constexpr int32_t kLineHeight = 24;
constexpr int32_t kMarginX = 20;
constexpr uint32_t kPlainColour = 0xFFFFFF;
constexpr uint32_t kVoiceColour = 0xFFFFC0;
constexpr uint32_t kPointedColour = 0xFF8040;

struct TRect {
  int32_t x, y, w, h;
  // The right and bottom edges lie outside: the up arrow covers x from 1217 to 1239.
  bool Contains(int32_t px, int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};
constexpr TRect kUpArrow{1217, 85, 23, 31};
// "原文 / Original": the switch to a translation's original lines.
constexpr TRect kOriginalButton{1060, 640, 180, 24};
constexpr const char* kOriginalLabel = "\x8c\xb4\x95\xb6 / Original";
constexpr uint32_t kOriginalOnColour = 0xFF8040;
constexpr TRect kDownArrow{1217, 574, 23, 31};
constexpr int32_t kTrackX = 1212;
constexpr int32_t kTrackY = 123;
constexpr int32_t kTrackWidth = 34;
constexpr int32_t kTrackBottom = 567;
constexpr TRect kTrack{kTrackX, kTrackY, kTrackWidth, kTrackBottom - kTrackY};
// The track is 567 - 123 = 444 pixels high; less two end pieces of 24, that leaves 396 for body
// and travel.
constexpr int32_t kThumbTravel = 396;
constexpr int32_t kThumbEnd = 24;  // the thumb's end piece, below its body
// The end piece lies in the picture below the longest body: 123 + 24 + 396 = 543.
constexpr int32_t kThumbEndSourceY = 543;
constexpr int32_t kThumbSpan = 9503;  // thumbH = trunc((L + kThumbSpan) / L)

constexpr int32_t kRepeatFirst = 1;
constexpr int32_t kRepeatFrom = 15;
constexpr float kWheelLimit = 100.0f;
// A bit tested with &, whereas the middle and right button values below are compared as a whole.
constexpr int32_t kLeftClickCloses = 2;
constexpr int32_t kMiddleReplays = 0;
constexpr int32_t kMiddleCloses = 1;
constexpr int32_t kRightReplays = 5;

// A press counts as held in its own step, so a press released within the
// same step still moves once.
bool Held(uint8_t down, uint8_t pressed) { return down != 0 || pressed != 0; }

}  // namespace

// The backlog's text at the reader's size: the same width of text in fewer,
// larger columns, and fewer, taller rows in the panel's height.
struct TLogLayout {
  int32_t columns;
  int32_t pitch;
  int32_t lineHeight;
  int32_t margin;
  int32_t rows;
};

namespace {

TLogLayout LogLayout(int32_t logWidth, const TTextScale& scale) {
  const int32_t lineHeight = scale.Scale(kLineHeight);
  // Rounded down so that the rows stay within the panel's height: a line height of 36 leaves two
  // thirds of the rows that 24 gives.
  return {scale.Columns(logWidth, kPitch), scale.Scale(kPitch), lineHeight, scale.Scale(kMarginX),
          kBacklogRows * kLineHeight / lineHeight};
}

}  // namespace

TBacklogThumb BacklogThumb(int32_t lines, int32_t scroll) {
  TBacklogThumb thumb;
  // This is 9504 / lines rounded up, so the body keeps at least one pixel: 100 lines give 96, 1000
  // lines give 10. The first case also keeps zero lines away from the division.
  thumb.height = lines < kBacklogRows ? kThumbTravel : (lines + kThumbSpan) / lines;
  // The lines hidden above the panel. With 30 of 100 lines above, the offset is 396 * 30 / 100 =
  // 118 and y is 241; the product is taken in 64 bits so that a long history does not overflow it.
  const int32_t above = std::max(0, lines - kBacklogRows + scroll);
  thumb.offset = lines > 0 ? static_cast<int32_t>(int64_t{kThumbTravel} * above / lines) : 0;
  thumb.y = kTrackY + thumb.offset;
  return thumb;
}

// Centres the text at the normal pitch of 20: 50 columns take 1000 pixels and start at 640 - 500 =
// 140.
TBacklogScreen::TBacklogScreen(TServices services, int32_t width)
    : s(std::move(services)), logWidth(width), x0(640 - 10 * width) {}

int32_t TBacklogScreen::Lines() const { return s.history.Total() - s.history.Base(); }

// std::clamp needs lowest to be no greater than 0, so callers pass the negated line count.
void TBacklogScreen::Clamp(int32_t lowest) { scroll = std::clamp(scroll, lowest, 0); }

void TBacklogScreen::EndStep() {
  // A step without Run ends the visit, and the next Run starts with fresh repeat counters and no
  // drag.
  if (!ranThisStep) setUp = false;
  ranThisStep = false;
  // scroll counts back from Total, so once Total changes the same value would point at other text;
  // the view returns to the newest lines.
  if (s.history.Total() != lastTotal) {
    lastTotal = s.history.Total();
    scroll = 0;
  }
}

void TBacklogScreen::Run(TScreenContext& context) {
  ranThisStep = true;
  lastTotal = s.history.Total();
  if (!setUp) {
    // With its counter at 0, Repeat ignores a key or button still held from before the backlog
    // opened, until it is pressed anew.
    upRepeat = downRepeat = pageUpRepeat = pageDownRepeat = 0;
    dragging = false;
    setUp = true;
  }
  if (context.renderer) {
    // High contrast hides the game picture behind the text entirely.
    const float dimming = context.settings.HighContrast ? 1.0f : kDimming;
    context.renderer->AddFill(0, 0, kScreenWidth, kScreenHeight, kContrastFill, dimming, 0);
    context.renderer->AddImage(0, 0, slot::kBacklogPanel, 1.0f, 0, 0);
  }
  const int32_t total = s.history.Total();
  // Keeps the bottom line at Base + kBacklogRows or later, so that scrolling back does not run the
  // panel empty; with fewer lines than that the limit is 0. The wheel, key and track handlers
  // clamp only to -Lines(), which is looser, so this has to come before the entries are drawn.
  scroll = std::max(scroll, std::min(s.history.Base() + kBacklogRows, total) - total);
  // Has to run before the handlers: it sets translated for HandleOriginalSwitch, and a left click
  // that replays a voice is used up before HandleControls could close the backlog with it.
  DrawEntries(context);
  HandleWheel(context);
  HandleOriginalSwitch(context);
  HandleControls(context);
  DrawControls(context);
  if (!context.settings.LogMode) {
    PlaySystemSound(context.sound, kSoundClose);
    if (!context.settings.NoVoiceStop) s.voices.StopVoice();
  }
}

void TBacklogScreen::DrawEntries(TScreenContext& context) {
  TReadList& history = s.history;
  // The number of the line at the panel's lower edge: Total 100 and scroll -10 give 90.
  const int32_t bottom = history.Total() + scroll;
  int32_t i = history.FindLine(bottom);
  TBacklogRecord record;
  int32_t end = 0;
  history.Get(i, &record.unique, &record.message, &record.sub, &end);
  // The entry found may end short of the bottom line; the walk must then start with the next one,
  // which reaches across the edge.
  if (end < bottom) {
    i = history.Next(i);
    history.Get(i, &record.unique, &record.message, &record.sub, &end);
  }
  const TVoiceCheck voiceCheck = [&](const qelib::TString& voice) {
    return VoiceAllowed(voice, context.settings.CVList) && s.voices.Exists(voice);
  };
  const TReadingStyle reading(context.settings);
  const TLogLayout log = LogLayout(logWidth, reading.Scale());
  // Places the entry's last line. With 20 rows, bottom 90 and end 92 this is row 21, two below the
  // last visible row 19, and LayOutEntry leaves those two lines out.
  int32_t row = end + log.rows - 1 - bottom;
  overlays.clear();
  translated = false;
  // The walk ends at the oldest record: in a ring that has wrapped, the
  // record before it is the newest one.
  const int32_t oldest = history.Full() ? history.Head() : 0;
  while (row >= 0) {
    // Below index 0 the walk goes on at the far end of the ring, unless Count equals Head and
    // there is nothing older to go on to.
    if (i < 0) {
      if (history.Count() == history.Head()) break;
      i += history.Count();
    }
    history.Get(i, &record.unique, &record.message, &record.sub, &end);
    if (FillBacklogEntry(s.catalogue, record, log.columns, voiceCheck, entry) == TEntryFill::Stop) break;
    entry.overlay = s.translation ? s.translation(record) : std::nullopt;
    // Noted before the overlay may be dropped below; otherwise the switch would vanish as soon as
    // the originals are shown and could not be turned back.
    translated = translated || entry.overlay.has_value();
    if (showOriginal) entry.overlay.reset();
    if (entry.overlay) overlays.push_back(*entry.overlay);
    bool pointed = false;
    // A trial pass that draws nothing and only finds out whether the mouse is on the entry, since
    // the colour must be known before the first piece is drawn. Its returned row is ignored, so
    // both passes start from the same one.
    if (entry.hasVoice) LayOutEntry(context, log, entry, row, false, false, pointed);
    bool unused = false;
    row = LayOutEntry(context, log, entry, row, true, pointed, unused);
    if (pointed) ReplayVoice(context, entry);
    if (i == oldest) break;
    --row;  // one blank row between entries
    --i;
  }
}

// Rows outside the panel's are neither drawn nor hit, so an entry that
// reaches above the top row is cut there.
int32_t TBacklogScreen::LayOutEntry(TScreenContext& context, const TLogLayout& log,
                                    const TBacklogEntry& shown, int32_t row, bool draw, bool pointed,
                                    bool& hit) const {
  const TReadingStyle reading(context.settings);
  // High contrast keeps the colour of a pointed voiced entry, which tells
  // that a click replays its voice.
  const uint32_t colour = shown.hasVoice && pointed
                              ? kPointedColour
                              : reading.Colour(shown.hasVoice ? kVoiceColour : kPlainColour);
  const int32_t decoration = reading.Decoration(DecorationForSetting(context.settings.FontDecoration));
  const int32_t fontSlot = reading.FontSlot(kFontSlot);
  // Draws the piece or, in the trial pass, tests the mouse against it. Each byte counts as half a
  // pitch, so a double-byte character fills a whole one: 10 bytes at pitch 20 are 100 pixels wide.
  const auto piece = [&](int32_t x, int32_t y, std::string_view text) {
    if (text.empty()) return;
    if (draw) {
      if (context.renderer)
        context.renderer->AddDecoratedText(x, y, fontSlot, text, log.pitch, log.lineHeight, colour,
                                           decoration);
    } else if (TRect{x, y, log.pitch / 2 * static_cast<int32_t>(text.size()), log.lineHeight}.Contains(
                   context.input.mouseX, context.input.mouseY)) {
      hit = true;
    }
  };
  const bool hasName = shown.name.LinesUsed() > 0 && !shown.name.DisplayLine(0).empty();
  const bool hasMark = shown.mark.LinesUsed() > 0;
  bool markShown = false;
  int32_t y = kFirstRowY + log.lineHeight * row;
  // Goes from the last line up, because row is where the entry ends. The skip below still runs the
  // loop's step, so row and y stay matched for lines outside the panel.
  for (int32_t k = shown.body.LinesUsed() - 1; k >= 0; --k, --row, y -= log.lineHeight) {
    if (row >= log.rows || row < 0) continue;
    // The mark goes beside the first line that is visible from below, so it still shows when the
    // entry's last lines are cut off.
    if (hasMark && !markShown) piece(x0 - log.margin, y, shown.mark.DisplayLine(0));
    markShown = true;
    piece(x0, y, shown.body.DisplayLine(k));
    if (k == 0 && hasName) piece(x0 - log.margin, y, "\x81\x75");  // 「
  }
  const std::string_view name = hasName ? shown.name.DisplayLine(0) : std::string_view{};
  // A name that begins with a dot gets no heading and takes no row. hasName guarantees at least
  // one character for name[0].
  if (hasName && name[0] != '.' && row >= 0) {
    if (row < log.rows) {
      piece(x0 - log.margin, y, "\x81\x79");                            // 【
      piece(x0 + log.pitch * shown.name.LineLength(0), y, "\x81\x7a");  // 】
      piece(x0, y, name);
    }
    // The heading uses up its row even when it lies below the panel, so that the entries above
    // keep their places.
    --row;
  }
  return row;
}

void TBacklogScreen::ReplayVoice(TScreenContext& context, const TBacklogEntry& shown) {
  const TInputState& in = context.input;
  const TSettings& settings = context.settings;
  const bool click = in.leftPressed || (in.middlePressed && settings.MiddleClick == kMiddleReplays) ||
                     (in.rightPressed && settings.RightClick == kRightReplays);
  if (!click) return;
  if (s.clearSpeaker) s.clearSpeaker();
  s.voices.PlayVoice(shown.voice, SoundSettingsOf(settings), false);
  // The click is used up, so later entries, the original switch and the closing click do not act
  // on it in this step.
  context.input.leftPressed = 0;
}

// Only while some entry has a translation.
void TBacklogScreen::HandleOriginalSwitch(TScreenContext& context) {
  if (!translated) return;
  TInputState& in = context.input;
  const bool clicked = in.leftPressed && kOriginalButton.Contains(in.mouseX, in.mouseY);
  // Used up here, or the same press could also close the backlog in HandleControls.
  if (clicked) in.leftPressed = 0;
  // The left and right keys flip the switch too. The entries of this step are already drawn, so
  // the change shows in the next one.
  if (clicked || in.leftKeyPressed || in.rightKeyPressed) showOriginal = !showOriginal;
  if (context.renderer)
    context.renderer->AddDecoratedText(kOriginalButton.x, kOriginalButton.y, kFontSlot, kOriginalLabel,
                                       kPitch, kLineHeight, showOriginal ? kOriginalOnColour : kPlainColour,
                                       DecorationForSetting(context.settings.FontDecoration));
}

void TBacklogScreen::HandleWheel(TScreenContext& context) {
  const float wheel = context.input.wheel;
  if (wheel == 0.0f) return;
  // A positive wheel value goes back to older lines, and fractions are dropped: 2.7 moves 2 lines,
  // -0.5 none.
  scroll -= static_cast<int32_t>(std::trunc(std::clamp(wheel, -kWheelLimit, kWheelLimit)));
  Clamp(-Lines());
}

// The press (counter set to 1) moves once; holding pauses, then moves every
// step from the 15th. True when this step moves.
bool TBacklogScreen::Repeat(int32_t& counter, bool pressed, bool held) {
  // The counter equals the number of the step since the press: 1 moves, 2 to 14 wait, 15 moves and
  // stays at 15, so a long hold keeps moving without counting on. At 0 no press has been seen, and
  // holding alone does nothing.
  if (pressed) counter = kRepeatFirst;
  if (!held || counter == 0) return false;
  const bool moves = counter == kRepeatFirst || counter >= kRepeatFrom;
  if (counter < kRepeatFrom) ++counter;
  return moves;
}

void TBacklogScreen::HandleControls(TScreenContext& context) {
  TInputState& in = context.input;
  const bool leftHeld = Held(in.leftDown, in.leftPressed);
  const int32_t lines = Lines();
  upHeld = downHeld = false;
  // One branch at most runs in a step: up goes before down, and both before the track and the page
  // keys.
  if ((kUpArrow.Contains(in.mouseX, in.mouseY) && leftHeld) || Held(in.upDown, in.upPressed)) {
    if (Repeat(upRepeat, in.leftPressed || in.upPressed, leftHeld || Held(in.upDown, in.upPressed))) {
      --scroll;
      Clamp(-lines);
    }
    upHeld = true;
  } else if ((kDownArrow.Contains(in.mouseX, in.mouseY) && leftHeld) || Held(in.downDown, in.downPressed)) {
    if (Repeat(downRepeat, in.leftPressed || in.downPressed, leftHeld || Held(in.downDown, in.downPressed))) {
      ++scroll;
      Clamp(-lines);
    }
    downHeld = true;
  } else if (kTrack.Contains(in.mouseX, in.mouseY) || Held(in.pageUpDown, in.pageUpPressed) ||
             Held(in.pageDownDown, in.pageDownPressed)) {
    // Worked out from the current scroll, which HandleWheel may have changed in this step.
    HandleTrack(context, BacklogThumb(lines, scroll));
  } else {
    if (in.leftPressed && (context.settings.LeftClick & kLeftClickCloses)) context.settings.LogMode = false;
    // Back to 0 once nothing is held, so a button pressed elsewhere and then moved onto an arrow
    // does not scroll.
    if (!leftHeld) upRepeat = downRepeat = 0;
  }
  if (in.rightPressed || in.x1Pressed || (in.middlePressed && context.settings.MiddleClick == kMiddleCloses))
    context.settings.LogMode = false;
  // Called wherever the mouse is, so a drag goes on after the pointer has left the track.
  Drag(context);
}

void TBacklogScreen::HandleTrack(TScreenContext& context, const TBacklogThumb& thumb) {
  const TInputState& in = context.input;
  const bool leftHeld = Held(in.leftDown, in.leftPressed);
  const bool pageUp = Held(in.pageUpDown, in.pageUpPressed);
  const bool pageDown = Held(in.pageDownDown, in.pageDownPressed);
  // thumb.height is the body alone, between two end pieces: a body of 96 makes a thumb of 144
  // pixels.
  const int32_t thumbBottom = thumb.y + thumb.height + 2 * kThumbEnd;
  const TRect onThumb{kTrackX, thumb.y, kTrackWidth, thumb.height + 2 * kThumbEnd};
  // At offset 0 this rectangle has no height and contains no point, so a click cannot page up from
  // the top.
  const TRect above{kTrackX, kTrackY, kTrackWidth, thumb.offset};
  const TRect below{kTrackX, thumbBottom, kTrackWidth, kTrackBottom - thumbBottom};
  if (onThumb.Contains(in.mouseX, in.mouseY)) {
    if (in.leftPressed) {
      dragLastY = in.mouseY;
      dragging = true;
      dragOffset = thumb.offset;
    }
  } else if (above.Contains(in.mouseX, in.mouseY) || pageUp) {
    if (Repeat(pageUpRepeat, in.leftPressed || in.pageUpPressed, leftHeld || pageUp)) {
      scroll -= kBacklogRows;
      Clamp(-Lines());
    }
  } else if (below.Contains(in.mouseX, in.mouseY) || pageDown) {
    if (Repeat(pageDownRepeat, in.leftPressed || in.pageDownPressed, leftHeld || pageDown)) {
      scroll += kBacklogRows;
      Clamp(-Lines());
    }
  }
}

void TBacklogScreen::Drag(TScreenContext& context) {
  const TInputState& in = context.input;
  if (!dragging) return;
  // A press released within its own step ends the drag at once, as leftDown is tested here without
  // leftPressed.
  if (!in.leftDown) {
    dragging = false;
    return;
  }
  // Holding still must not recompute scroll, because the offset is rounded: of 1000 lines with 501
  // above, the offset is 198, which converts back to 500.
  if (in.mouseY == dragLastY) return;
  const int32_t lines = Lines();
  // Kept apart from scroll and not limited: a pointer dragged past the end has to come back the
  // same way before the text moves again.
  dragOffset += in.mouseY - dragLastY;
  // The reverse of BacklogThumb: with 100 lines, an offset of 198 means 198 * 100 / 396 = 50 lines
  // above the panel.
  const int64_t moved = int64_t{dragOffset} * lines / kThumbTravel;
  scroll = static_cast<int32_t>(std::clamp<int64_t>(moved - lines + kBacklogRows, -lines, 0));
  dragLastY = in.mouseY;
}

void TBacklogScreen::DrawControls(TScreenContext& context) const {
  VOveruv* renderer = context.renderer;
  if (!renderer) return;
  // Computed after the handlers, so the thumb already shows this step's new position.
  const TBacklogThumb thumb = BacklogThumb(Lines(), scroll);
  const auto arrow = [&](const TRect& at, bool held) {
    renderer->AddImage(at.x, at.y, held ? kArrowHeldSlot : kArrowSlot, at.x, at.y, at.w, at.h, 1.0f, 0, 0);
  };
  arrow(kUpArrow, upHeld);
  arrow(kDownArrow, downHeld);
  // The upper end and the body are cut as one piece from the top of the picture, as long as
  // needed; the lower end is drawn separately, so it keeps its shape at any height.
  renderer->AddImage(kTrackX, thumb.y, kThumbSlot, kTrackX, kTrackY, kTrackWidth, thumb.height + kThumbEnd,
                     1.0f, 0, 0);
  renderer->AddImage(kTrackX, thumb.y + thumb.height + kThumbEnd, kThumbSlot, kTrackX, kThumbEndSourceY,
                     kTrackWidth, kThumbEnd, 1.0f, 0, 0);
}

}  // namespace screens
