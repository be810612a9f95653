#pragma once
// The route explorer plays a game without a window along every way through
// it, breadth first, and reports what a translator or modder needs to know
// after a change (see TExplorerReport).
//
// The first route plays from the start of the story (StartStory) until a
// choice, the zapping command's routes or an end (the story stops, quits, or
// comes back to its title after a page was shown). There the explorer takes
// a save, the branch point; each way out of it (a choice's row, or the
// zapping route made the one that runs) is played later by loading that save
// (the loaded game must stand as the game stood when that save point was
// taken), playing on to the same choice and taking that way. Pages complete at once, read
// pages are skipped and unread ones clicked through, every text link is
// followed once, and every instruction a route reaches has its files and
// targets checked. A branch point without a usable save is reached again by
// replaying its ways from the start. The first time a page screen with a
// load button shows, a save of the newest save point is loaded through that
// button and the load screen, as a player would; the loaded story must be
// drawn again, and the route goes on from it.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/explorerreport.h"
#include "config/inputstate.h"
#include "config/settings.h"
#include "qelib/random.h"
#include "qelib/tstring.h"
#include "script/instruction.h"

class TGame;
class TPagePublisher;
struct TCdMusic;

namespace platform {
class THeadlessAudioDevice;
}

namespace translate {
class TTranslator;
}
namespace script {
class TScriptFile;
}

constexpr int64_t kDefaultExplorerMaxSteps = 100000;

struct TExplorerOptions {
  std::filesystem::path gameFolder;
  // The user data folder of the exploration (its saves); the player's own
  // is never touched.
  std::filesystem::path workFolder;
  // The most steps a route may take from its start or branch point to the
  // next branch point or its end; a route that takes more is cut and
  // reported (a loop that never waits for the player to choose).
  int64_t maxSteps = kDefaultExplorerMaxSteps;
  // The music comes from the game's ripped CD as the player's -M gives it
  // (cdListLocal: -N, the track list from the game folder); music commands
  // are checked against the track list and the disc instead of the pack.
  bool cdMusic = false;
  bool cdListLocal = false;
  // Told of every page the routes show, replays included; null: nobody.
  TPagePublisher* pages = nullptr;
  // The translation played; its entries for the game's texts are checked.
  // Null: the game's own language.
  translate::TTranslator* translator = nullptr;
};

class TRouteExplorer {
public:
  explicit TRouteExplorer(TExplorerOptions options);
  ~TRouteExplorer();
  TRouteExplorer(const TRouteExplorer&) = delete;
  TRouteExplorer& operator=(const TRouteExplorer&) = delete;

  // Explores every route. Throws std::runtime_error when the story cannot
  // start at all.
  TExplorerReport Run();

private:
  struct TBranchPoint {
    int64_t id = 0;             // from 1, in the order they were reached
    std::vector<int32_t> path;  // the ways taken from the start to reach it
    std::vector<uint8_t> save;  // empty: reached by replaying the path
    std::string state;          // the comparable state dump at the choice
    std::string where;
    bool saveChecked = false;
    bool routes = false;         // its ways are the zapping routes
    bool loadsAtRoutes = false;  // its save was taken after their set-up
  };
  struct TFork {
    std::shared_ptr<TBranchPoint> from;
    int32_t way = 0;
  };
  enum class TStop { Choice, End, StepLimit };
  // One step of the pointer: where it is and whether the left button goes
  // down there (a click is a step down, then a step up).
  struct TPointerStep {
    int32_t x = 0;
    int32_t y = 0;
    bool down = false;
  };
  // The links of the page on screen, keyed by where its message is.
  struct TPage {
    std::string where;
    std::vector<int32_t> links;
  };

  // Where every route starts: the story's start module, whose title is
  // left with its start button (see AnswerScreen).
  void StartStory();
  void NewGame();
  // Plays until a choice that the plan does not answer, an end or the step
  // limit; a choice the plan answers takes its first way.
  TStop Play(std::deque<int32_t>& plan);
  // The input of one step at a choice: the selection moves towards the way,
  // and Enter takes it once it is selected.
  void Choose(std::deque<int32_t>& plan);
  // The input of one step on a screen that stands in the story's way: the
  // title starts the story as its start button does (a fade is clicked
  // through), the map and the hint board are left with the reader's back
  // click, and the main menu, which has no way back, gives its first
  // answer. False when no such screen is on show.
  bool AnswerScreen();
  // The input of one step of a load through a page screen's load button:
  // the first time a screen that has one shows, the newest save point is
  // saved and then loaded by clicking that button, the load screen's page
  // and the save's plate (confirmations are answered at once). False when
  // no such load is under way.
  bool LoadThroughPageScreen();
  // After the step that clicked the plate: the save was loaded and the
  // loaded story is drawn, not the page screen it was loaded from.
  void CheckPageScreenLoad();
  // Takes the zapping route the plan names.
  void TakeRoute(std::deque<int32_t>& plan);
  // Follows a link of the page that was not followed yet; false when none.
  bool FollowLink();
  void Step();
  bool Stalled() const;
  bool BackAtTitle() const;
  void Explore(std::vector<int32_t> path, std::deque<int32_t> plan, std::deque<TFork>& forks);
  void Resume(const TFork& fork, std::deque<TFork>& forks);
  // Loads the branch point's save and plays to its choice again; false (and
  // reported) when that fails.
  bool ReturnTo(TBranchPoint& point);
  void AddBranchPoint(std::vector<int32_t> path, std::deque<TFork>& forks);
  std::vector<int32_t> OpenWays() const;
  std::vector<uint8_t> TakeSave();

  void OnInstruction(const script::TInstruction& in);
  void CheckFile(script::TScriptFile& module, const std::string& where, uint16_t opcode, int32_t kind,
                 const char* pack, uint32_t name);
  void CheckTarget(script::TScriptFile& module, const std::string& where, uint16_t opcode, int32_t target);
  // The offsets of a module's instructions; nothing when it does not exist.
  const std::optional<std::set<int32_t>>& Instructions(const qelib::TString& module);
  bool FileExists(int32_t kind, const char* pack, const qelib::TString& name);
  // Music from the CD instead of the pack.
  bool OnDisc(int32_t kind, const char* pack) const;
  void ReportUnreached();
  void ReportTranslation();
  void Fault(std::vector<TExplorerReport::TFault>& list, std::string where, std::string what);

  TExplorerOptions options;
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  uint32_t clock = 0;
  // In CD mode: the disc plays on an output nobody listens to.
  std::unique_ptr<platform::THeadlessAudioDevice> cdOutput;
  std::unique_ptr<TCdMusic> cd;
  std::unique_ptr<TGame> game;
  bool storyOver = false;
  // A page of the story was shown on this route (or the route began at a
  // branch point's save): a title from now on is the story's end.
  bool storyBegun = false;
  TExplorerReport report;
  std::set<std::pair<uint32_t, int32_t>> reached;  // UNIQUE number, message number
  std::set<std::string> reportedFaults;
  std::set<std::string> followedLinks;
  std::map<qelib::TString, std::optional<std::set<int32_t>>> modules;
  std::map<std::string, bool> fileFound;
  TPage page;
  // The comparable state as the newest save point was taken.
  std::string savePointState;
  // The newest save point was taken in the step that set up zapping routes,
  // after them.
  bool savePointHoldsRoutes = false;
  // The branch point whose save the slot file holds (0: none).
  int64_t slotHolds = 0;
  std::string choiceWhere;
  // The zapping command ran in this step, and the routes it set up wait to
  // be taken (a branch point whose ways are the routes).
  bool routesSetUp = false;
  bool routesOpen = false;
  // The instruction that ran last, where errors are reported.
  std::string lastWhere = "start";
  // The page screens a load was tried from, and the load under way: the
  // pointer steps left, where the screen was opened and which it is.
  std::set<int32_t> pageScreenLoads;
  std::deque<TPointerStep> pointerSteps;
  std::string pageLoadWhere;
  std::string pageLoadScreen;
};
