#pragma once
// The movie command and its waits: the movie starts (27), plays one frame
// per step until it ends or the player skips it (28), and stops (29). While
// it plays the message window, the backlog and skipping stay out of its way.
//
// Names: a name with an extension is used as it is. A name without one is
// looked for in the folder "movie" with the container extensions the game
// ships, in the order of kMovieExtensions. A name with the extension ".mj",
// or one without an extension that has no such file, is the placeholder:
// nothing is shown and the wait ends at the first click.
//
// A left or right click, or a wheel-down turn with the WheelDown setting,
// ends a movie, except in no-interrupt mode. The command's third operand is
// carried by the scripts for the placeholder kind and changes nothing. A
// movie that cannot be opened or decoded ends at once and says so in the
// diagnostics.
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
// a placeholder file included; empty when there is none.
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
  bool cursorHidden = false;
  int32_t restingFrames = 0;
};
