// The story's sections of the automation state dump. Each is stable text:
// a "[name]" heading, then "key=value" lines or one line per item with
// space-separated fields, so tests and bug reports can compare them.
#include <cstdio>
#include <string>

#include "game/game.h"
#include "sound/gamechannels.h"
#include "sound/soundsystem.h"

namespace {

void Line(std::string& out, const char* format, auto... values) {
  char text[512];
  std::snprintf(text, sizeof text, format, values...);
  out += text;
  out += '\n';
}

std::string Printable(const qelib::TString& name) {
  return name.empty() ? std::string("-") : script::Printable(name);
}

int32_t TotalCharacters(const TFormattedText& text) {
  int32_t total = 0;
  for (int32_t line = 0; line < text.LinesUsed(); ++line) total += text.LineLength(line);
  return total;
}

}  // namespace

std::string TGame::Dump(bool withSlotFiles) {
  std::string out = "[scripts]\n" + scripts.Dump();

  out += "[text]\n";
  const script::TInterpreterState& state = scripts.interpreter.State();
  Line(out, "windows=%d", text.Count());
  Line(out, "page shown=%d typing=%d clickmark=%d voice=%s", state.charactersShown, state.typingCounter,
       messages.ClickMarkSlot(), Printable(messages.SpeakerTag()).c_str());
  for (int32_t i = 0; i < text.Count(); ++i) {
    const TFramedText& window = *text.At(i);
    const qelib::TString name(window.Name().DisplayLine(0));
    Line(out, "window %d style=%d name=%s read=%d revealed=%d total=%d lines=%d", i, window.FrameStyle(),
         Printable(name).c_str(), window.AlreadyRead() ? 1 : 0, window.RevealedCount(),
         TotalCharacters(window), window.LinesUsed());
  }

  out += "[readstate]\n";
  Line(out, "records=%d capacity=%d", scripts.readState.Count(), scripts.readState.Capacity());
  out += "[history]\n";
  Line(out, "records=%d capacity=%d lines=%d", scripts.history.Count(), scripts.history.Capacity(),
       scripts.history.Total());

  out += "[sound]\n";
  for (int32_t channel = 0; services.sound && channel < kStreamChannelCount; ++channel) {
    Line(out, "stream %d playing=%d position=%.3f", channel, services.sound->IsPlaying(channel) ? 1 : 0,
         services.sound->Position(channel));
  }
  for (int32_t bank = 0; services.sound && bank < kBankCount; ++bank)
    Line(out, "bank %d voices=%d", bank, services.sound->BankVoicesPlaying(bank));
  for (int32_t i = 0; music.Music(i); ++i) {
    const TMusicObject& object = *music.Music(i);
    Line(out, "music %d name=%s volume=%.3f playing=%d", i, Printable(object.Name()).c_str(),
         static_cast<double>(object.Volume()), object.IsPlaying() ? 1 : 0);
  }
  for (int32_t i = 0; music.Environment(i); ++i) {
    const TMusicObject& object = *music.Environment(i);
    Line(out, "env %d name=%s volume=%.3f playing=%d", i, Printable(object.Name()).c_str(),
         static_cast<double>(object.Volume()), object.IsPlaying() ? 1 : 0);
  }

  out += "[graphics]\n";
  for (int32_t list = 0; list < TGraphicComponent::kListCount; ++list) {
    const auto kind = static_cast<TGraphicList>(list);
    for (int32_t place = 0; place < graphics.Count(kind); ++place) {
      const TAnimatedGraphic& object = graphics.Object(kind, place);
      if (object.NameRead().empty()) continue;
      Line(out, "object list=%d place=%d name=%s sequence=%s step=%u x=%d y=%d opacity=%.3f moving=%d", list,
           place, Printable(object.NameRead()).c_str(), Printable(object.SequenceName()).c_str(),
           object.Step(), object.X(), object.Y(), static_cast<double>(object.Opacity()),
           object.Moving() ? 1 : 0);
    }
  }
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0, scrollX = 0, scrollY = 0;
  graphics.GetScrollLimits(x0, y0, x1, y1);
  graphics.GetScrollPosition(scrollX, scrollY);
  Line(out, "view limits=%d,%d,%d,%d scroll=%d,%d", x0, y0, x1, y1, scrollX, scrollY);
  const TTransitionCommands::TRunning& transition = transitions.Current();
  Line(out, "transition running=%d type=%d counter=%d length=%d background=%d", transition.active ? 1 : 0,
       transition.type, transition.counter, transition.length, transition.background ? 1 : 0);

  out += "[save]\n" + saves.Dump(withSlotFiles);
  Line(out, "zapping=%d active=%d", zapping.Count(), zapping.ActiveIndex());
  out += "[screens]\n" + DumpScreens();
  return out;
}

// Which screen is on top and the save and load screens' page, which is kept
// while they are closed.
std::string TGame::DumpScreens() const {
  const char* open = "none";
  if (systemScreens.Asking()) {
    open = "confirmation";
  } else if (systemScreens.Showing(saveLoad)) {
    open = saveLoad.SaveMode() ? "save" : "load";
  } else if (systemScreens.Showing(configScreen)) {
    open = "config";
  } else if (systemScreens.IsOpen()) {
    open = "other";
  }
  std::string out;
  Line(out, "pagescreen=%d open=%s page=%d", pageScreens.Showing(), open, saveLoad.Page());
  if (systemScreens.Asking()) {
    for (const std::string& line : systemScreens.Confirmation().Lines())
      Line(out, "line %s", Printable(line).c_str());
  }
  Line(out, "backlog open=%d scroll=%d", services.settings.LogMode ? 1 : 0, backlog.Scroll());
  if (extras.Showing()) {
    const screens::TExtrasScreen& screen = extras.Screen();
    Line(out, "extras state=%d title=%d tab=%d page=%d viewer=%d", screen.State(), screen.Title().Phase(),
         screen.Gallery().CurrentTab(), screen.Gallery().CurrentPage(), screen.Gallery().ViewerState());
  }
  return out;
}
