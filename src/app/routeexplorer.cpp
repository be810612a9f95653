#include "app/routeexplorer.h"

#include <cstdio>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>

#include "app/cdmusic.h"
#include "app/commandreferences.h"
#include "files/files.h"
#include "game/game.h"
#include "game/moviecommands.h"
#include "graphics/graphicobject.h"
#include "platform/audio/headlessaudiodevice.h"
#include "platform/movie/moviedecoder.h"
#include "qelib/codepage.h"
#include "script/opcodetable.h"
#include "script/textunits.h"
#include "sound/soundfiles.h"
#include "sound/soundlocator.h"
#include "translate/scripttexts.h"
#include "translate/translator.h"

namespace {

using TFault = TExplorerReport::TFault;

// The slot the branch points' saves pass through.
constexpr int32_t kExplorerSlot = kSlotCount - 1;
constexpr uint32_t kFrameMilliseconds = 33;
// Every movie plays as a short synthetic one, as in automation.
constexpr int32_t kSyntheticMovieFrames = 45;
// The main menu has no way back: the explorer takes its first answer.
constexpr float kMainMenuAnswer = 0.0f;
// The slot of the save loaded through a page screen, and where a player
// clicks to load it: the screens' load buttons, then on the load screen
// the tab of the slot's page (the last) and the slot's plate (the 11th).
constexpr int32_t kPageLoadSlot = kSlotCount - 2;
struct TLoadButton {
  int32_t screen;
  const char* name;
  int32_t x, y;
};
constexpr TLoadButton kLoadButtons[] = {{TPageScreenCommands::kHintBoard, "hint board", 1050, 663},
                                        {TPageScreenCommands::kMainMenu, "main menu", 330, 539}};
constexpr int32_t kLoadPageTabX = 293;
constexpr int32_t kLoadPageTabY = 672;
constexpr int32_t kLoadPlateX = 639;
constexpr int32_t kLoadPlateY = 574;

std::string Utf8(const qelib::TString& cp932) { return qelib::Cp932ToUtf8(cp932); }

std::string Where(const script::TScriptFile& module, int32_t offset) {
  return script::Printable(module.Name()) + ":" + std::to_string(offset);
}

std::string OpcodeName(uint16_t opcode) {
  const script::TOpcodeInfo* info = script::OpcodeInfo(opcode);
  return info ? std::string(info->name) : "op" + std::to_string(opcode);
}

// A moving picture's line as it will stand once its move ends: a loaded
// game puts a picture that was moving when the save was taken where it was
// going.
std::string AtRest(const std::string& line, TGraphicComponent& graphics) {
  int list = 0;
  int place = 0;
  if (std::sscanf(line.c_str(), "object list=%d place=%d", &list, &place) != 2 || list < 0 ||
      list >= TGraphicComponent::kListCount || place < 0 ||
      place >= graphics.Count(static_cast<TGraphicList>(list)))
    return line;
  const TAnimatedGraphic& object = graphics.Object(static_cast<TGraphicList>(list), place);
  if (!object.Moving()) return line;
  static const std::regex kPosition(" x=-?[0-9]+ y=-?[0-9]+");
  const std::string rest =
      " x=" + std::to_string(object.TargetX()) + " y=" + std::to_string(object.TargetY());
  return std::regex_replace(std::regex_replace(line, kPosition, rest), std::regex(" moving=1"), " moving=0");
}

// The wait line with a game just loaded standing as it stood when the save
// was taken: about to run the save point's message (a load resumes at once)
// and its frames not counted yet.
std::string Waiting(const std::string& line) {
  std::string waiting = line.substr(0, line.find(" frames "));
  if (waiting.starts_with("wait: 1 ")) waiting.replace(0, 8, "wait: 0 ");
  return waiting;
}

// The story's own globals of a globals line: the banks after them (state,
// gallery and music flags) live in the global file, outside every save,
// and last longer than a game.
std::string StoryGlobals(const std::string& line) {
  std::istringstream in(line);
  std::string out;
  for (std::string word; in >> word;) {
    if (out.empty() || word.starts_with("GLO[")) out += (out.empty() ? "" : " ") + word;
  }
  return out;
}

// The state dump without what may rightly differ between the moment a save
// is taken and the same choice reached again after loading it: the
// read-state set and the global file's flags (they last longer than a game
// and only grow), the save and load screens' page (it outlasts a game too),
// which pages
// were read before, how long the page has stood, the sound streams' play
// positions, which save files exist (left out of the dump), and where
// moving pictures are on their way.
std::string ComparableState(TGame& game) {
  std::istringstream in(game.Dump(false));
  std::string out;
  std::string section;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("[")) section = line;
    if (section == "[readstate]") continue;
    if (section == "[sound]" && (line.starts_with("stream ") || line.starts_with("bank "))) continue;
    if (section == "[scripts]" && line.starts_with("wait: ")) line = Waiting(line);
    if (section == "[scripts]" && line.starts_with("globals:")) line = StoryGlobals(line);
    if (section == "[text]" && line.starts_with("page ")) continue;
    if (section == "[screens]" && line.starts_with("pagescreen=")) line = line.substr(0, line.find(" page="));
    if (section == "[graphics]" && line.starts_with("object ")) line = AtRest(line, game.Graphics());
    if (const size_t read = line.find(" read="); read != std::string::npos) line.erase(read, 7);
    out += line + "\n";
  }
  return out;
}

// The first line where two comparable states differ, both sides shown.
std::string FirstDifference(const std::string& before, const std::string& after) {
  std::istringstream a(before);
  std::istringstream b(after);
  std::string lineA;
  std::string lineB;
  std::string section;
  while (true) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return "no difference";
    if (!moreA) lineA = "(nothing)";
    if (!moreB) lineB = "(nothing)";
    if (lineA != lineB) return section + " saved \"" + lineA + "\", loaded \"" + lineB + "\"";
    if (lineA.starts_with("[")) section = lineA;
  }
}

const char* KindName(int32_t kind) {
  switch (static_cast<TMediaKind>(kind)) {
    case TMediaKind::Picture:
      return "picture";
    case TMediaKind::Sound:
      return "sound";
    case TMediaKind::Voice:
      return "voice";
    case TMediaKind::Movie:
      return "movie";
  }
  return "file";
}

// The text operand of a message instruction.
int32_t TextOperand(uint16_t opcode) {
  return opcode == script::op::kSay || opcode == script::op::kSayLinks ? 2 : 1;
}

}  // namespace

TRouteExplorer::TRouteExplorer(TExplorerOptions given) : options(std::move(given)) {
  // Pages complete at once and read pages are skipped; unread pages are
  // clicked through, one step each, so every page is seen.
  settings.Skip = true;
  settings.SkipMode = 0;
  settings.SkipSpeed = 0;
  settings.FontSpeed = 0;
  settings.AutoMode = false;
  settings.AutoSave = false;
  settings.AutoSaveIntoZap = false;
  settings.LogMode = false;
  settings.WheelDown = 0;
  settings.TextWindow = true;
  // The load through a page screen does not stop at its question.
  settings.NoConfirmDialog = true;
}

TRouteExplorer::~TRouteExplorer() = default;

TExplorerReport TRouteExplorer::Run() {
  files::TFileRoots roots;
  roots.programFolder = options.gameFolder;
  roots.userDataFolder = options.workFolder;
  files::TFileHooks hooks;
  // A file the game cannot read would stop it with the file-error dialog;
  // the explorer notes it and goes on.
  hooks.fileError = [this](const std::string& text) {
    Fault(report.scriptErrors, lastWhere, "the game asks the player about \"" + text + "\"");
    return false;
  };
  hooks.insertMedium = [this](const std::string& text) {
    Fault(report.scriptErrors, lastWhere, "the game asks for a medium: " + text);
    return false;
  };
  const files::TFileLayer layer(roots, hooks);
  if (options.cdMusic) {
    cdOutput = std::make_unique<platform::THeadlessAudioDevice>();
    cd = std::make_unique<TCdMusic>(
        true, options.cdListLocal, cdOutput.get(),
        [this](const std::string& text) { Fault(report.scriptErrors, lastWhere, text); });
  }

  std::deque<TFork> forks;
  NewGame();
  Explore({}, {}, forks);
  while (!forks.empty()) {
    const TFork fork = forks.front();
    forks.pop_front();
    Resume(fork, forks);
  }
  ReportUnreached();
  ReportTranslation();
  game.reset();
  cd.reset();
  cdOutput.reset();
  return report;
}

void TRouteExplorer::NewGame() {
  game.reset();
  storyOver = storyBegun = false;
  routesSetUp = routesOpen = false;
  TGameServices services{settings, input, random};
  services.clock = [this] { return clock; };
  services.cdAudio = cd ? cd->audio.get() : nullptr;
  services.diagnostics = [this](script::TDiagnosticLevel level, const std::string& text) {
    // The end of the last module is the story's end, not a fault.
    if (level == script::TDiagnosticLevel::Error && !storyOver && !(game && game->Ended()))
      Fault(report.scriptErrors, lastWhere, text);
  };
  services.quit = [this] { storyOver = true; };
  services.endRun = [this] { storyOver = true; };
  services.pages = options.pages;
  services.translator = options.translator;
  services.openMovie = [](const std::filesystem::path&) {
    return platform::SyntheticMovie(kSyntheticMovieFrames);
  };
  game = std::make_unique<TGame>(std::move(services));
  script::TStepHooks& hooks = game->Scripts().interpreter.Hooks();
  hooks.executing = [this](const script::TInstruction& in) { OnInstruction(in); };
  hooks.takeSavePoint = [this, take = hooks.takeSavePoint] {
    take();
    savePointState = ComparableState(*game);
    savePointHoldsRoutes = routesSetUp;
  };
  if (!game->Boot()) throw std::runtime_error("the game's scripts cannot be read");
  StartStory();
}

void TRouteExplorer::StartStory() {
  if (!game->Start())
    throw std::runtime_error("the story cannot start: no module \"start\" in the game's scripts");
}

void TRouteExplorer::Step() {
  bool menusChanged = false;
  bool noPacing = false;
  clock += kFrameMilliseconds;
  try {
    game->Step(menusChanged, noPacing);
  } catch (const TFileError&) {
    // Noted by the file-error hook; the route goes on past the file.
  }
  ++report.steps;
}

TRouteExplorer::TStop TRouteExplorer::Play(std::deque<int32_t>& plan) {
  for (int64_t step = 0; step < options.maxSteps; ++step) {
    if (storyOver || game->Ended() || Stalled() || BackAtTitle()) return TStop::End;
    if (routesOpen) {
      if (plan.empty()) return TStop::Choice;
      TakeRoute(plan);
    }
    input.ClearEvents();
    // The pointer stays off the window, so only the explorer's keys count.
    input.mouseX = input.mouseY = -1;
    if (game->Scripts().interpreter.State().waitState == script::kWaitChoice) {
      if (plan.empty()) return TStop::Choice;
      Choose(plan);
    } else if (!LoadThroughPageScreen() && !AnswerScreen() && !FollowLink()) {
      input.leftPressed = 1;
      input.leftByKey = 1;
    }
    const bool plateClicked = !pageLoadWhere.empty() && pointerSteps.empty();
    Step();
    if (plateClicked) CheckPageScreenLoad();
    routesOpen = std::exchange(routesSetUp, false) && game->Zapping().Count() > 1;
  }
  return TStop::StepLimit;
}

// The title shows again once the story has begun: the story came back to it
// by its own flow, and the route ends there.
bool TRouteExplorer::BackAtTitle() const { return storyBegun && game->Extras().Showing(); }

// The running module stands where no instruction is (its code ran out): the
// story can never go on. The interpreter reports it as a script error.
bool TRouteExplorer::Stalled() const {
  const script::TScriptFile* module = game->Scripts().system.Running();
  script::TInstruction next;
  return module && game->Scripts().interpreter.State().waitState == script::kWaitRun &&
         !script::ReadInstruction(module->Image().code, module->Position(), next);
}

void TRouteExplorer::Choose(std::deque<int32_t>& plan) {
  if (game->Choices().Selection() == plan.front()) {
    input.leftPressed = 1;
    input.leftByKey = 1;
    plan.pop_front();
  } else {
    input.downPressed = 1;
  }
}

void TRouteExplorer::TakeRoute(std::deque<int32_t>& plan) {
  if (plan.front() != game->Zapping().ActiveIndex()) game->SwitchRoute(plan.front());
  plan.pop_front();
  routesOpen = false;
}

bool TRouteExplorer::AnswerScreen() {
  if (game->Extras().Showing()) {
    screens::TTitleScreen& title = game->Extras().Screen().Title();
    if (title.Phase() == screens::TTitleScreen::kMenu) {
      title.Press(screens::TTitleScreen::kStart);
    } else {
      input.leftPressed = 1;
    }
    return true;
  }
  switch (game->PageScreens().Showing()) {
    case TPageScreenCommands::kMap:
    case TPageScreenCommands::kHintBoard:
      input.rightPressed = 1;
      return true;
    case TPageScreenCommands::kMainMenu:
      game->PageScreens().Answer(kMainMenuAnswer);
      return true;
    default:
      return false;
  }
}

bool TRouteExplorer::LoadThroughPageScreen() {
  if (pointerSteps.empty()) {
    const int32_t screen = game->PageScreens().Showing();
    const TLoadButton* button = nullptr;
    for (const TLoadButton& b : kLoadButtons) {
      if (b.screen == screen) button = &b;
    }
    if (!button || !pageScreenLoads.insert(screen).second) return false;
    if (game->Saves().UsedLength() == 0 || !game->Saves().SaveSlot(kPageLoadSlot, 0, true)) return false;
    pageLoadWhere = lastWhere;
    pageLoadScreen = button->name;
    for (const auto& [x, y] : {std::pair{button->x, button->y}, std::pair{kLoadPageTabX, kLoadPageTabY},
                               std::pair{kLoadPlateX, kLoadPlateY}}) {
      pointerSteps.push_back({x, y, true});
      pointerSteps.push_back({x, y, false});
    }
  }
  const TPointerStep step = pointerSteps.front();
  pointerSteps.pop_front();
  input.mouseX = step.x;
  input.mouseY = step.y;
  input.leftPressed = input.leftDown = step.down ? 1 : 0;
  return true;
}

void TRouteExplorer::CheckPageScreenLoad() {
  const std::string where = std::exchange(pageLoadWhere, {});
  if (game->Scripts().interpreter.State().waitState != script::kWaitResume) {
    Fault(report.badSaves, where,
          "a save loaded through the " + pageLoadScreen + "'s load button was not loaded");
  } else if (!game->StoryShown()) {
    Fault(report.badSaves, where,
          "after a load through the " + pageLoadScreen + "'s load button the story is not drawn again");
  }
}

bool TRouteExplorer::FollowLink() {
  const int32_t wait = game->Scripts().interpreter.State().waitState;
  if (wait != script::kWaitTyping && wait != script::kWaitTypingPause && wait != script::kWaitPageEnd)
    return false;
  for (size_t i = 0; i < page.links.size(); ++i) {
    if (!followedLinks.insert(page.where + "#" + std::to_string(i)).second) continue;
    script::TInterpreterState& state = game->Scripts().interpreter.State();
    state.pendingLinkTarget = page.links[i];
    state.pendingLinkChoice = static_cast<int32_t>(i);
    return true;
  }
  return false;
}

void TRouteExplorer::Explore(std::vector<int32_t> path, std::deque<int32_t> plan, std::deque<TFork>& forks) {
  switch (Play(plan)) {
    case TStop::Choice:
      AddBranchPoint(std::move(path), forks);
      return;
    case TStop::End:
      ++report.routes;
      return;
    case TStop::StepLimit:
      ++report.routes;
      Fault(report.scriptErrors, page.where.empty() ? "route" : page.where,
            "the route neither ends nor comes to a choice within " + std::to_string(options.maxSteps) +
                " steps (ways taken: " + std::to_string(path.size()) + ")");
      return;
  }
}

void TRouteExplorer::Resume(const TFork& fork, std::deque<TFork>& forks) {
  TBranchPoint& point = *fork.from;
  std::vector<int32_t> path = point.path;
  path.push_back(fork.way);
  if (!point.save.empty() && ReturnTo(point)) {
    Explore(std::move(path), {fork.way}, forks);
    return;
  }
  NewGame();
  Explore(path, std::deque<int32_t>(path.begin(), path.end()), forks);
}

bool TRouteExplorer::ReturnTo(TBranchPoint& point) {
  // The slot file is written only when it holds another point's save.
  const bool inSlot =
      slotHolds == point.id ||
      files::WriteFileAll(SlotFileName(kExplorerSlot), point.save.data(), point.save.size(), false) != 0;
  slotHolds = point.id;
  const bool loaded = inSlot && game->Saves().LoadAndResume(kExplorerSlot);
  if (!loaded) {
    point.save.clear();
    Fault(report.badSaves, point.where, "the save taken at this choice cannot be loaded");
    return false;
  }
  storyOver = false;
  storyBegun = true;
  // A save point taken after the routes' set-up holds the routes: the load
  // stands at them already.
  routesSetUp = false;
  routesOpen = point.loadsAtRoutes;
  if (!point.saveChecked) {
    point.saveChecked = true;
    const std::string state = ComparableState(*game);
    if (state != point.state) Fault(report.badSaves, point.where, FirstDifference(point.state, state));
  }
  std::deque<int32_t> none;
  if (Play(none) == TStop::Choice && routesOpen == point.routes) return true;
  point.save.clear();
  Fault(report.badSaves, point.where,
        "after loading the save taken here the story does not come back to the choice");
  return false;
}

void TRouteExplorer::AddBranchPoint(std::vector<int32_t> path, std::deque<TFork>& forks) {
  auto point = std::make_shared<TBranchPoint>();
  point->path = std::move(path);
  point->where = choiceWhere;
  point->routes = routesOpen;
  point->loadsAtRoutes = routesOpen && savePointHoldsRoutes;
  point->state = savePointState;
  point->id = ++report.branchPoints;
  point->save = TakeSave();
  slotHolds = point->id;
  for (const int32_t way : OpenWays()) forks.push_back({point, way});
}

std::vector<int32_t> TRouteExplorer::OpenWays() const {
  std::vector<int32_t> ways;
  if (routesOpen) {
    for (int32_t k = 0; k < game->Zapping().Count(); ++k) ways.push_back(k);
    return ways;
  }
  const auto& choices = game->Choices().Choices();
  for (size_t i = 0; i < choices.size(); ++i) {
    if (!choices[i].disabled) ways.push_back(static_cast<int32_t>(i));
  }
  return ways;
}

// The save of the state as the choice's page began, as the player's save
// there would be; empty when the game holds no save point.
std::vector<uint8_t> TRouteExplorer::TakeSave() {
  TSaveSystem& saves = game->Saves();
  if (saves.UsedLength() == 0 || !saves.SaveSlot(kExplorerSlot, 0, true)) return {};
  std::optional<files::TBytes> bytes = files::ReadFileAll(SlotFileName(kExplorerSlot), false);
  return bytes ? std::move(*bytes) : std::vector<uint8_t>();
}

void TRouteExplorer::OnInstruction(const script::TInstruction& in) {
  script::TScriptFile* module = game->Scripts().system.Running();
  // What runs in the step that ended the story never reaches the player.
  if (!module || storyOver) return;
  const std::string where = Where(*module, in.offset);
  lastWhere = where;
  const TCommandReferences references = ReferencesOf(in);
  if (references.message >= 0) reached.emplace(module->Unique(), references.message);
  if (IsMessageInstruction(in.opcode)) {
    storyBegun = true;
    page = {where, references.links};
    ++report.messagesShown;
  }
  if (in.opcode == script::op::kChoice || in.opcode == script::op::kChoiceEx ||
      in.opcode == script::op::kZapping)
    choiceWhere = where;
  if (in.opcode == script::op::kZapping) routesSetUp = true;
  for (const TMediaReference& media : references.media)
    CheckFile(*module, where, in.opcode, static_cast<int32_t>(media.kind), media.where, media.name);
  for (const int32_t target : references.targets) CheckTarget(*module, where, in.opcode, target);
}

void TRouteExplorer::CheckFile(script::TScriptFile& module, const std::string& where, uint16_t opcode,
                               int32_t kind, const char* pack, uint32_t nameOffset) {
  qelib::TString name;
  if (!module.Name(nameOffset, name) || name.empty() || FileExists(kind, pack, name)) return;
  const std::string source = OnDisc(kind, pack) ? "the CD's track list and tracks" : pack;
  Fault(report.missingFiles, where,
        OpcodeName(opcode) + ": " + KindName(kind) + " \"" + Utf8(name) + "\" is not in " + source);
}

bool TRouteExplorer::OnDisc(int32_t kind, const char* pack) const {
  return cd && static_cast<TMediaKind>(kind) == TMediaKind::Sound && std::string_view(pack) == kMusicPack;
}

bool TRouteExplorer::FileExists(int32_t kind, const char* pack, const qelib::TString& name) {
  const std::string key = std::string(pack) + "/" + std::string(name);
  if (const auto known = fileFound.find(key); known != fileFound.end()) return known->second;
  if (OnDisc(kind, pack)) return fileFound[key] = cd->audio->HasTrack(name);
  bool found = false;
  switch (static_cast<TMediaKind>(kind)) {
    case TMediaKind::Picture:
      found = files::ReadMember(pack, TGraphicObject::ExtendedName(name), false) ||
              files::ReadMember(pack, name, false);
      break;
    case TMediaKind::Sound:
    case TMediaKind::Voice: {
      const TSoundLocator locate = FileLayerLocator();
      found = locate(PatchPackPath(pack), name) || locate(pack, name);
      break;
    }
    case TMediaKind::Movie:
      found = !MovieFile(std::string(name)).empty();
      break;
  }
  return fileFound[key] = found;
}

void TRouteExplorer::CheckTarget(script::TScriptFile& module, const std::string& where, uint16_t opcode,
                                 int32_t target) {
  if (static_cast<uint32_t>(target) < script::kModuleTargetBase) {
    const auto& offsets = Instructions(module.Name());
    if (offsets && offsets->contains(target)) return;
    Fault(report.missingTargets, where,
          OpcodeName(opcode) + ": no instruction at offset " + std::to_string(target) + " of this module");
    return;
  }
  qelib::TString name;
  if (module.Name(static_cast<uint32_t>(target) & script::kNameOffsetMask, name) && Instructions(name))
    return;
  Fault(report.missingTargets, where, OpcodeName(opcode) + ": no module \"" + Utf8(name) + "\"");
}

const std::optional<std::set<int32_t>>& TRouteExplorer::Instructions(const qelib::TString& name) {
  if (const auto known = modules.find(name); known != modules.end()) return known->second;
  std::optional<std::set<int32_t>> offsets;
  if (const std::optional<script::TBytes> bytes = game->Scripts().source.Find(name)) {
    const script::TModuleImage image = script::ParseModule(*bytes);
    offsets.emplace();
    script::TInstruction in;
    for (int32_t at = 0; script::ReadInstruction(image.code, at, in); at += in.length) offsets->insert(at);
  }
  return modules[name] = std::move(offsets);
}

void TRouteExplorer::ReportUnreached() {
  const script::TScriptCatalogue& catalogue = game->Scripts().catalogue;
  for (int32_t m = 0; m < catalogue.Count(); ++m) {
    const script::TCatalogueEntry& entry = catalogue.At(m);
    const script::TModuleImage& image = entry.image;
    for (size_t number = 0; number < image.messages.size(); ++number) {
      script::TInstruction in;
      const auto offset = static_cast<int32_t>(image.messages[number]);
      if (!script::ReadInstruction(image.code, offset, in) || !IsMessageInstruction(in.opcode)) continue;
      ++report.messagesTotal;
      if (reached.contains({image.unique, static_cast<int32_t>(number)})) {
        ++report.messagesReached;
        continue;
      }
      const qelib::TString text =
          script::PlainText(script::TextAt(image.text, in.Word(TextOperand(in.opcode))));
      Fault(report.unreachedMessages, script::Printable(entry.name) + ":" + std::to_string(offset),
            "message " + std::to_string(number) + " \"" + Utf8(text) + "\" is never shown");
    }
  }
}

// Every text of the game's modules and hint board that the translation does
// not stand in for, by why: no entry or an empty one, a fuzzy one, or one
// refused (its format differs, or it was written for another original).
void TRouteExplorer::ReportTranslation() {
  if (!options.translator || !options.translator->Active()) return;
  report.language = options.translator->Language();
  std::vector<translate::TScriptText> texts;
  const script::TScriptCatalogue& catalogue = game->Scripts().catalogue;
  for (int32_t m = 0; m < catalogue.Count(); ++m) {
    const script::TCatalogueEntry& entry = catalogue.At(m);
    const auto found = translate::ModuleTexts(Utf8(entry.name), entry.image);
    texts.insert(texts.end(), found.begin(), found.end());
  }
  const auto hints = translate::HintTexts(game->Hints());
  texts.insert(texts.end(), hints.begin(), hints.end());
  std::set<std::string> seen;
  for (const translate::TScriptText& text : texts) {
    const std::string context = text.key.Context();
    if (!seen.insert(context).second) continue;
    const translate::TEntryState state = options.translator->Catalogue().StateOf(context, text.original);
    const TFault fault{context, text.original};
    switch (state) {
      case translate::TEntryState::Missing:
      case translate::TEntryState::Untranslated:
        report.untranslated.push_back(fault);
        break;
      case translate::TEntryState::Fuzzy:
        report.fuzzy.push_back(fault);
        break;
      case translate::TEntryState::Stale:
      case translate::TEntryState::FormatMismatch:
        report.refused.push_back(fault);
        break;
      case translate::TEntryState::Translated:
        break;
    }
  }
}

void TRouteExplorer::Fault(std::vector<TFault>& list, std::string where, std::string what) {
  if (!reportedFaults.insert(where + "\n" + what).second) return;
  list.push_back({std::move(where), std::move(what)});
}
