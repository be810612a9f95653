/*
 * Runs a session of a fixed number of frames from a script. Script actions, shots and dumps wait
 * in multimaps keyed by frame number. For the frame the counter stands at, BeforeFrame hands the
 * actions to the headless platform, and AfterFrame writes the outputs and moves the counter on.
 * CheckOutputFrames compares the outputs with the frame count, so it has to come after both are
 * set.
 */
#include "app/automation.h"

#include <fstream>
#include <stdexcept>

#include "app/pngfile.h"
#include "config/settings.h"
#include "game/game.h"
#include "shell/frameloop.h"
#include "shell/menubar.h"

namespace {

using TAction = TAutomation::TAction;

// Splits at the first colon, so the file name may hold colons itself: "12:a:b.png" gives frame 12
// and file "a:b.png". "5:" is refused, as nothing follows the colon.
void ParseFrameArgument(const std::string& argument, std::multimap<int32_t, std::filesystem::path>& into) {
  const size_t colon = argument.find(':');
  int32_t frame = 0;
  if (colon == std::string::npos || colon + 1 >= argument.size() ||
      !ParseFrameNumber(argument.substr(0, colon), 0, frame)) {
    throw std::runtime_error("expected FRAME:FILE, got \"" + argument + "\"");
  }
  into.emplace(frame, argument.substr(colon + 1));
}

// Throws when the latest shot or dump would come after the last frame.
void CheckWithin(const std::multimap<int32_t, std::filesystem::path>& outputs, int32_t frames,
                 const char* what) {
  // The multimap is sorted by frame, so its last entry is the latest output and checking that one
  // is enough. Frames count from 0: with frames at 10, an output at 9 passes and one at 10 throws.
  if (outputs.empty() || outputs.rbegin()->first < frames) return;
  const auto& [frame, file] = *outputs.rbegin();
  throw std::runtime_error(std::string(what) + " " + std::to_string(frame) + ":" + file.string() +
                           " comes after the last frame (" + std::to_string(frames - 1) +
                           "); run more frames with --frames");
}

// The menu bar's state: the ids of the checked and of the grayed items, in
// menu order.
std::string MenuSection(const platform::TMenuModel& menu) {
  std::string checked;
  std::string grayed;
  ForEachMenuItem(menu.popups, [&](const platform::TMenuItem& item) {
    if (item.id == 0) return;
    if (item.checked) checked += (checked.empty() ? "" : " ") + std::to_string(item.id);
    if (item.grayed) grayed += (grayed.empty() ? "" : " ") + std::to_string(item.id);
  });
  return "[menu]\nchecked=" + checked + "\ngrayed=" + grayed + "\n";
}

}  // namespace

void TAutomation::LoadInput(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw std::runtime_error(file.string() + ": cannot open the input script");
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    int32_t at = 0;
    std::vector<TAction> parsed;
    if (!ParseAutomationLine(line, at, parsed)) {
      throw std::runtime_error(file.string() + ":" + std::to_string(lineNumber) + ": cannot read \"" + line +
                               "\"");
    }
    // Equal keys keep their order of insertion, so the move, press and release of one click, and
    // several lines for one frame, are later played in script order.
    for (const TAction& action : parsed) actions.emplace(at, action);
  }
}

void TAutomation::SetFrames(std::string_view text) {
  if (!ParseFrameNumber(text, 1, frames)) {
    throw std::runtime_error("--frames takes a count from 1 to 2147483647, not \"" + std::string(text) +
                             "\"");
  }
}

void TAutomation::CheckOutputFrames() const {
  CheckWithin(shots, frames, "--shot");
  CheckWithin(dumps, frames, "--dump");
}

void TAutomation::AddShot(const std::string& argument) { ParseFrameArgument(argument, shots); }

void TAutomation::AddDump(const std::string& argument) { ParseFrameArgument(argument, dumps); }

void TAutomation::BeforeFrame(platform::THeadlessPlatform& platform) {
  // queuedFrame starts at -1, so frame 0 gets through. A second call before AfterFrame has moved
  // the counter does nothing, which keeps a click or a stall from happening twice.
  if (queuedFrame == frame) return;
  queuedFrame = frame;
  const auto [first, last] = actions.equal_range(frame);
  for (auto it = first; it != last; ++it) {
    const TAction& action = it->second;
    switch (action.kind) {
      case TAction::TKind::Event:
        platform.events.Post(action.event);
        break;
      case TAction::TKind::Answer:
        platform.dialogs.Answer(action.value);
        break;
      case TAction::TKind::Stall:
        // The script parser refuses negative values, so the cast cannot turn one into a huge
        // advance.
        platform.clock.Advance(static_cast<uint32_t>(action.value));
        break;
    }
  }
}

bool TAutomation::AfterFrame(const platform::TPicture& picture, const TFrameLoop& loop,
                             const TSettings& settings, TGame& story,
                             const platform::THeadlessPlatform& platform) {
  const auto [shotFirst, shotLast] = shots.equal_range(frame);
  for (auto it = shotFirst; it != shotLast; ++it) {
    if (!WritePng(it->second, picture.pixels, picture.width, picture.height, picture.pitch)) {
      throw std::runtime_error(it->second.string() + ": cannot write the screenshot");
    }
  }
  const auto [dumpFirst, dumpLast] = dumps.equal_range(frame);
  for (auto it = dumpFirst; it != dumpLast; ++it) {
    std::ofstream out(it->second, std::ios::trunc);
    out << "[frame]\nframe=" << frame << "\nsteps=" << loop.lastStepCount << "\nlag=" << loop.lag
        << "\nactive=" << loop.active << "\nfullscreen=" << platform.display.fullScreen << "\n"
        << story.Dump() << MenuSection(platform.display.menu) << "[settings]\n"
        << settings.Describe();
    // Flushing here brings out a failed write while it can still be reported; the destructor would
    // swallow it. A file that did not open fails here as well.
    if (!out.flush()) throw std::runtime_error(it->second.string() + ": cannot write the state dump");
  }
  ++frame;
  // The counter has already moved on: with frames at 1, the first call makes it 1 and returns
  // false.
  return frame < frames;
}
