// The movie command over the synthetic movie: its wait states, clicks that
// end it, no catch-up steps while it plays, the names it looks for, the
// placeholder, and movies that cannot play.
#include <gtest/gtest.h>

#include "../script/modulebuilder.h"
#include "game/game.h"
#include "gamefolder.h"

namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace op = script::op;

constexpr int32_t kMovieFrames = 10;

class TMovieCommandsTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"movie/intro.webm", "movie/still.mj", "movie/broken.mp4"})
      folder.Write(name, {'m', 'o', 'v', 'i', 'e'});
    folder.Open();
  }

  void TearDown() override { game.reset(); }

  // The story plays the movie, then sets GLO[1] and waits.
  void Start(const std::string& name, uint32_t skipFlag) {
    TModuleBuilder start;
    start.Op(op::kMovie, {start.AddName(name), script::kDefaultWord, skipFlag});
    start.Op(op::kSet, {script::VariableRef("GLO", 1), script::kAssignSet, F(1.0f)});
    start.Op(op::kWait, {F(0.0f)});
    auto modules = std::make_unique<script::TMemoryModuleSource>();
    modules->Add("start.ocb", start.Build());
    TGameServices services{settings, input, random};
    services.modules = std::move(modules);
    services.diagnostics = [this](script::TDiagnosticLevel, const std::string& text) { diagnostics += text; };
    services.openMovie =
        [this](const std::filesystem::path& file) -> std::unique_ptr<platform::TMovieDecoder> {
      opened = file.filename().string();
      if (file.filename() == "broken.mp4") return nullptr;
      return platform::SyntheticMovie(movieFrames);
    };
    services.moviePlaying = [this](bool on) { playing = on; };
    services.hideCursor = [this](bool hidden) { cursorChanges.push_back(hidden); };
    game = std::make_unique<TGame>(std::move(services));
    ASSERT_TRUE(game->Boot());
    ASSERT_TRUE(game->Start());
  }

  // Steps until the story has gone past the movie; the steps it took. A
  // movie that plays is active from its first step.
  int StepsUntilPast(const std::vector<int>& clicks = {}, bool plays = true, int limit = 100) {
    for (int frame = 0; frame < limit; ++frame) {
      input.ClearEvents();
      for (const int at : clicks) {
        if (at == frame) input.leftPressed = 1;
      }
      bool menusChanged = false;
      bool noPacing = false;
      game->Step(menusChanged, noPacing);
      if (frame == 0 && plays) {
        EXPECT_EQ(game->Scripts().interpreter.State().waitState, script::kWaitMovieFirst + 1);
        EXPECT_TRUE(playing);
      }
      if (*game->Scripts().variables.Global(1) != 0.0f) return frame + 1;
    }
    return limit;
  }

  gametest::TGameFolder folder{"orv-movies"};
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::unique_ptr<TGame> game;
  std::string diagnostics;
  std::string opened;
  bool playing = false;
  int32_t movieFrames = kMovieFrames;
  std::vector<bool> cursorChanges;
};

// The movie shows its frames, one per step, and the story goes on in the
// step after the last; the frame loop is told to run no catch-up steps.
TEST_F(TMovieCommandsTest, ASyntheticMovieRunsThroughItsWaitStates) {
  Start("intro", script::kDefaultWord);
  EXPECT_EQ(StepsUntilPast(), kMovieFrames + 1);
  EXPECT_EQ(opened, "intro.webm");
  EXPECT_FALSE(playing);
}

// A click ends every movie, whatever its third operand says.
TEST_F(TMovieCommandsTest, AClickEndsEveryMovie) {
  for (const uint32_t flag : {script::kDefaultWord, 0u, 1u}) {
    Start("intro", flag);
    EXPECT_EQ(StepsUntilPast({3}), 4) << flag;
    EXPECT_EQ(input.leftPressed, 0);
  }
}

// A name without a shipped movie, with or without a ".mj" file, is the
// placeholder that shows nothing and ends at the first click; a file that
// does not open and a missing file named with its extension end at once and
// say so.
TEST_F(TMovieCommandsTest, PlaceholdersAndMoviesThatCannotPlay) {
  for (const char* name : {"still", "nowhere", "gone.mj"}) {
    opened.clear();
    Start(name, 1);
    EXPECT_EQ(StepsUntilPast({5}), 6) << name;
    EXPECT_TRUE(opened.empty()) << name;
  }
  for (const char* name : {"broken", "gone.mp4"}) {
    diagnostics.clear();
    Start(name, script::kDefaultWord);
    EXPECT_EQ(StepsUntilPast({}, false), 1) << name;
    EXPECT_NE(diagnostics.find(name), std::string::npos) << diagnostics;
  }
}

// With CursorInvisibleInMovie the pointer hides over the movie, comes back
// when it moves, hides again after 60 resting frames and shows at the end.
TEST_F(TMovieCommandsTest, ThePointerHidesOverTheMovieUntilItMoves) {
  settings.CursorInvisibleInMovie = true;
  movieFrames = 100;
  Start("intro", 1);
  for (int frame = 0; frame < 100; ++frame) {
    input.ClearEvents();
    if (frame == 5) input.mouseX = 200;
    bool menusChanged = false;
    bool noPacing = false;
    game->Step(menusChanged, noPacing);
    if (frame == 5) EXPECT_EQ(cursorChanges, (std::vector<bool>{true, false}));
    if (frame == 64) EXPECT_EQ(cursorChanges.size(), 2u);
  }
  EXPECT_EQ(cursorChanges, (std::vector<bool>{true, false, true}));
  StepsUntilPast({}, false);
  EXPECT_EQ(cursorChanges, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
