/*
 * Carries a movie through a chain of interpreter waits. The command handler resolves the name,
 * opens a decoder and sets active; each pass of the playing wait then sets the volume, moves the
 * movie on and looks for its end, and the last wait frees the player and goes back to the script.
 * A failed start takes the same path, because an inactive movie counts as over in its first pass.
 * An active movie without a player is the placeholder, which has no end of its own and waits for
 * the reader's input.
 */
#include "game/moviecommands.h"

#include "config/inputstate.h"
#include "config/settings.h"
#include "files/files.h"

namespace {

using script::TStepContext;

constexpr uint32_t kMovieForceSwitches = script::kForceIgnoreActions | script::kForceShowWindow |
                                         script::kForceStopSkip | script::kForceCloseBacklog;

// A dot counts only when text follows it and no slash does: "ch.1/op" and "op." have no extension,
// "op.webm" has one. Searching by byte works in code page 932, whose second bytes start at 0x40,
// above both '.' and '/'.
bool HasExtension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot != std::string::npos && name.find('/', dot) == std::string::npos && dot + 1 < name.size();
}

// The file the name stands for, or empty when there is none.
std::filesystem::path Existing(const std::string& virtualPath) {
  std::filesystem::path file = files::ResolvePath(virtualPath, false);
  std::error_code error;
  // The error_code overload reports a failed query as false instead of throwing, so a folder or an
  // unreadable entry also gives the empty path.
  return !file.empty() && std::filesystem::is_regular_file(file, error) ? file : std::filesystem::path();
}

// The ".mj" placeholder: a name or file of that kind, or a name without an
// extension that no shipped movie answers.
bool IsPlaceholder(const std::string& name, const std::filesystem::path& file) {
  // With no file found, "op" is a placeholder but "op.mp4" is not, so Start reports the second as
  // an error.
  if (file.empty()) return !HasExtension(name) || name.ends_with(kPlaceholderExtension);
  return file.extension() == kPlaceholderExtension;
}

}  // namespace

std::filesystem::path MovieFile(const std::string& name) {
  const std::string base = kMovieFolder + name;
  // A name with an extension gets one lookup and no fallback: a missing "op.avi" is not replaced
  // by "op.mp4".
  if (HasExtension(name)) return Existing(base);
  for (const char* extension : kMovieExtensions) {
    if (std::filesystem::path file = Existing(base + extension); !file.empty()) return file;
  }
  // Tried last, so a playable file wins over a placeholder file of the same name.
  return Existing(base + kPlaceholderExtension);
}

TMovieCommands::~TMovieCommands() {
  player.reset();
  // SetActive needs the settings, which a destructor does not have, so the hooks are called
  // directly and only for what is still switched on.
  if (active && c.moviePlaying) c.moviePlaying(false);
  if (cursorHidden && c.hideCursor) c.hideCursor(false);
}

void TMovieCommands::Register(script::TCommandTable& table) {
  using namespace script;
  table.Register(op::kMovie, [this](const TInstruction& in, TStepContext& context) {
    Start(in);
    // Start has set active by now, so this passes its outcome to the hooks. The wait below follows
    // even when the start failed.
    SetActive(active, context.settings);
    c.interpreter.State().waitState = kWaitMovieFirst;
  });
  table.RegisterWait(kWaitMovieFirst, [this](TStepContext&) {
    c.interpreter.State().waitState = kWaitMovieFirst + 1;
    c.interpreter.State().continueFlag = true;
  });
  table.RegisterWait(kWaitMovieFirst + 1, [this](TStepContext& context) { Play(context); });
  table.RegisterWait(kWaitMovieLast, [this](TStepContext& context) { Finish(context); });
}

void TMovieCommands::Start(const script::TInstruction& in) {
  qelib::TString name;
  if (in.Word(0) != script::kDefaultWord) c.system.Name(in.Word(0), name);
  const std::filesystem::path file = MovieFile(name);
  if (IsPlaceholder(name, file)) {
    if (file.empty())
      c.diagnostics.Trace("movie \"%s\" has no file; nothing is shown until a click",
                          script::Printable(name).c_str());
    active = true;
    return;
  }
  // An opener that was never set is treated like a failed open.
  std::unique_ptr<platform::TMovieDecoder> decoder = file.empty() || !c.open ? nullptr : c.open(file);
  if (!decoder) {
    c.diagnostics.Error("movie \"%s\" cannot be played (%s)", script::Printable(name).c_str(),
                        file.empty() ? "no such file in \"movie\"" : "the file cannot be opened");
    return;
  }
  player = std::make_unique<TMoviePlayer>(std::move(decoder), c.renderer, c.audio);
  active = true;
}

bool TMovieCommands::EndedByPlayer(const TStepContext& context) const {
  if (c.interpreter.State().noInterrupt) return false;
  const TInputState& input = context.input;
  return input.leftPressed || input.rightPressed ||
         (context.settings.WheelDown == 1 && (input.downPressed || input.wheel < 0.0f));
}

void TMovieCommands::Play(TStepContext& context) {
  script::TInterpreterState& state = c.interpreter.State();
  state.forceSwitches |= kMovieForceSwitches;
  if (player) {
    const TSettings& s = context.settings;
    // Set again in each pass, so a volume changed in the settings is heard while the movie plays.
    player->SetVolume(MovieVolume(s.SoundEnable, s.MovieSoundEnable, s.SoundVolume, s.MovieVolume));
  }
  FollowCursor(context);
  // Run moves the movie on, so it must be called just once in a pass. The placeholder has no
  // player and is never over by this test.
  const bool over = !active || (player && !player->Run());
  if (over || EndedByPlayer(context)) {
    if (player)
      c.diagnostics.Trace("movie ended at %.3f of %.3f seconds", player->Position(), player->Duration());
    state.waitState = script::kWaitMovieLast;
    state.continueFlag = true;
    return;
  }
  // Consumed only after the cursor and the end test have read the input.
  c.interpreter.ConsumeInput(context);
}

void TMovieCommands::Finish(TStepContext& context) {
  player.reset();
  SetActive(false, context.settings);
  TInputState& input = context.input;
  // Held buttons are cleared along with new presses, so the click that ended the movie is not
  // taken again by what follows.
  input.leftPressed = input.leftDown = input.rightPressed = input.rightDown = 0;
  input.middlePressed = input.middleDown = 0;
  script::TInterpreterState& state = c.interpreter.State();
  state.waitState = state.resumeState;
  state.continueFlag = true;
}

void TMovieCommands::SetActive(bool on, const TSettings& settings) {
  active = on;
  restingFrames = 0;
  if (c.moviePlaying) c.moviePlaying(on);
  const bool hide = on && settings.CursorInvisibleInMovie;
  // cursorHidden mirrors the last state passed to the hook, which is therefore called only on a
  // change.
  if (hide != cursorHidden && c.hideCursor) c.hideCursor(hide);
  cursorHidden = hide;
}

void TMovieCommands::FollowCursor(const TStepContext& context) {
  if (!context.settings.CursorInvisibleInMovie) return;
  const TInputState& input = context.input;
  const bool moved = input.mouseX != input.prevX || input.mouseY != input.prevY;
  restingFrames = moved ? 0 : restingFrames + 1;
  // The second condition keeps a pointer hidden at the start out of sight while the count is still
  // low. After a movement the count restarts at 0, so the pointer hides again in the 60th pass
  // without one.
  const bool hide = restingFrames >= kCursorRestFrames || (cursorHidden && !moved);
  if (hide != cursorHidden && c.hideCursor) c.hideCursor(hide);
  cursorHidden = hide;
}

void TMovieCommands::Draw() {
  if (player) player->Draw();
}
