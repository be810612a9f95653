#pragma once
// The movie command and its waits: the movie starts (27), plays one frame
// per step until it ends or the player skips it (28), and stops (29). While
// it plays the message window, the backlog and skipping stay out of its way.
//
// Names: a name with an extension is used as it is. A name without one is
// looked for in the folder "movie" with the container extensions the game
// ships, in the order of kMovieExtensions; when none exists it becomes the
// placeholder ".mj", which shows nothing and ends at the first click.
//
// The third operand says whether a click may end the movie: 0 (and the
// default) lets a left or right click or a wheel-down turn end it, as any
// movie could be ended before; any other value plays the movie to its end
// and ignores clicks. No-interrupt mode ignores them too. A movie that
// cannot be opened or decoded ends at once and says so in the diagnostics.
#include <filesystem>
#include <functional>
#include <memory>

#include "config/settings.h"
#include "movie/movieplayer.h"
#include "script/commandtable.h"
#include "script/interpreter.h"

class VOveruv;

constexpr const char* kMovieFolder = "movie/";
constexpr const char* kMovieExtensions[] = {".mp4", ".webm", ".mkv", ".avi", ".mpg"};
constexpr const char* kPlaceholderExtension = ".mj";

// The file a movie name (code page 932) stands for in the folder "movie",
// the placeholder included; empty when there is none.
std::filesystem::path MovieFile(const std::string& name);
constexpr int32_t kCursorRestFrames = 60;

class TMovieCommands {
public:
  using TOpener = std::function<std::unique_ptr<platform::TMovieDecoder>(const std::filesystem::path&)>;

  struct TContext {
    VOveruv* renderer;
    platform::TAudioDevice* audio;
    TOpener open;
    script::TScriptSystem& system;
    script::TInterpreter& interpreter;
    script::TScriptDiagnostics& diagnostics;
    // Told when a movie starts and ends: the frame loop runs no catch-up
    // steps and the capture is off while one plays. May be empty.
    std::function<void(bool playing)> moviePlaying;
    // Hides and shows the pointer over a movie. May be empty.
    std::function<void(bool hidden)> hideCursor;
  };

  explicit TMovieCommands(TContext context) : c(std::move(context)) {}
  // A movie still playing when the story ends stops with it.
  ~TMovieCommands();
  TMovieCommands(const TMovieCommands&) = delete;
  TMovieCommands& operator=(const TMovieCommands&) = delete;
  void Register(script::TCommandTable& table);

  // A movie (or the placeholder) is on the screen.
  bool Active() const { return active; }
  // The movie's picture in the frame's draw list, over everything else.
  void Draw();

private:
  void Start(const script::TInstruction& in);
  void Play(script::TStepContext& context);
  void Finish(script::TStepContext& context);
  bool EndedByPlayer(const script::TStepContext& context) const;
  void SetActive(bool on, const TSettings& settings);
  // With CursorInvisibleInMovie the pointer hides while a movie plays; a
  // movement shows it until it has rested for kCursorRestFrames.
  void FollowCursor(const script::TStepContext& context);

  TContext c;
  std::unique_ptr<TMoviePlayer> player;
  bool active = false;
  bool skippable = true;
  bool cursorHidden = false;
  int32_t restingFrames = 0;
};
