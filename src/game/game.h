#pragma once
// The owner of a running story. Everything one run of the game changes lives
// here, built in dependency order and torn down in reverse: the scripts with
// their variables, read-state set and history, the message windows, the
// graphic component, the music component and voice player, and the push
// stack; the command families register into the interpreter. A new run (the
// program's start, a return to the title) builds a fresh owner; what lasts
// longer than a run (settings, input record, renderer and its image slots,
// sound system, random generator) is lent to it by the program.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/inputstate.h"
#include "config/settings.h"
#include "game/capture.h"
#include "game/choicecommands.h"
#include "game/extrascommands.h"
#include "game/messagecommands.h"
#include "game/moviecommands.h"
#include "game/pagepublisher.h"
#include "game/pagescreencommands.h"
#include "game/picturecommands.h"
#include "game/pushcommands.h"
#include "game/savesystem.h"
#include "game/screeneffects.h"
#include "game/scripttextvariables.h"
#include "game/soundcommands.h"
#include "game/systemcommands.h"
#include "game/transitioncommands.h"
#include "game/zapping.h"
#include "game/zappingcommands.h"
#include "graphics/graphiccomponent.h"
#include "qelib/random.h"
#include "save/pushobject.h"
#include "screens/backlogscreen.h"
#include "screens/buttonfocus.h"
#include "screens/configscreen.h"
#include "screens/saveloadscreen.h"
#include "screens/systemscreens.h"
#include "screens/windowbar.h"
#include "script/scriptgame.h"
#include "sound/musiccomponent.h"
#include "sound/soundsettings.h"
#include "sound/voiceplayer.h"
#include "text/alltext.h"
#include "translate/scripttexts.h"

class VOveruv;
class TSoundSystem;
class TCdAudio;
namespace translate {
class TTranslator;
}

struct TGameServices {
  TSettings& settings;
  TInputState& input;
  qelib::TRandom& random;
  // Null where a test draws nothing or plays no sound.
  VOveruv* renderer = nullptr;
  TSoundSystem* sound = nullptr;
  // Music from the game's CD tracks ("-M"); null: music from the packs.
  TCdAudio* cdAudio = nullptr;
  // The game's milliseconds, for the music component's positions.
  std::function<uint32_t()> clock;
  // Where modules come from; null: the game's script pack and folder.
  std::unique_ptr<script::TModuleSource> modules;
  // Script diagnostics (stderr in automation); null drops them.
  script::TDiagnosticSink diagnostics;
  // "-T": trace the scripts.
  bool trace = false;
  // Quit closes the window without asking; the window bar's return to the
  // title ends the run. Empty where a test runs the story alone.
  std::function<void()> quit;
  std::function<void()> endRun;
  // Opens a movie file for the movie command; empty: no movie plays.
  TMovieCommands::TOpener openMovie;
  // Told when a movie starts and ends, and when the pointer over it hides.
  std::function<void(bool)> moviePlaying;
  std::function<void(bool)> hideCursor;
  // The backlog's text width in columns ("-Xlogwidth", checked by the
  // command line).
  int32_t logWidth = screens::kDefaultLogWidth;
  // The gallery tables; null: the game's own (src/game/gallerydata.cpp).
  const script::TGalleryTables* gallery = nullptr;
  // The page of the save and load screens, kept for the whole process;
  // null: kept for this run only.
  int32_t* saveLoadPage = nullptr;
  // Told of every new page (the text-out sinks); null: nobody reads along.
  TPagePublisher* pages = nullptr;
  // Told of each button and choice row the player reaches; null: nobody.
  screens::TRolloverListener* rollover = nullptr;
  // The translation played; null: the game's own language.
  translate::TTranslator* translator = nullptr;
};

class TGame {
public:
  explicit TGame(TGameServices services);
  ~TGame();
  TGame(const TGame&) = delete;
  TGame& operator=(const TGame&) = delete;

  // Builds the catalogue, sizes the read-state set and the history for its
  // messages, and opens the game's sound channels. False when a file error
  // the player did not retry ended it.
  bool Boot();
  // The story from module "start" with the global file read; false when
  // there is no start module.
  bool Start();
  // The run ends: the global file is written.
  void End();
  // One logical frame; returns the redraw flag.
  bool Step(bool& menusChanged, bool& noPacing);
  // After a saved game was loaded (every load runs it, through the save
  // system): the sound effects stop, the voice fades out, no transition,
  // screen effect, scroll or page screen of the replaced game runs on, and
  // the scripts resume at once with the choice autosave held back.
  void PrepareReload();
  // The translation played changed: the pages on screen take its overlays.
  void ApplyTranslation();
  // The scripts stand still: no module is left to run.
  bool Ended() const { return scripts.interpreter.Ended(); }
  // The story's own pictures make the frame: no page screen or extras
  // screen draws the whole picture instead.
  bool StoryShown() const { return pageScreens.Showing() < 0 && !extras.Showing(); }

  // The state dump's sections owned by the story, each headed "[name]".
  // Without slot files the [save] section leaves out the slot lines, which
  // read every save file.
  std::string Dump(bool withSlotFiles = true);

  script::TScriptGame& Scripts() { return scripts; }
  // The hint board's table as the game folder gives it.
  const screens::THintTable& Hints() const { return hints; }
  const script::TScriptGame& Scripts() const { return scripts; }
  TSettings& Settings() { return services.settings; }
  TAllZapping& Zapping() { return zapping; }
  // Makes zapping route k the one that runs; false when there is no route k.
  bool SwitchRoute(int32_t k) { return zapping.Activate(LoadContext(), k); }
  TAllText& Text() { return text; }
  TGraphicComponent& Graphics() { return graphics; }
  const TMessageCommands& Messages() const { return messages; }
  // The newest page on screen, as a reader copies it; empty without one.
  std::optional<TPage> PageOnScreen();
  TSaveSystem& Saves() { return saves; }
  const TChoiceCommands& Choices() const { return choiceCommands; }
  const TTransitionCommands& Transitions() const { return transitions; }
  TPushObject& PushStack() { return push; }
  screens::TSystemScreens& SystemScreens() { return systemScreens; }
  // The save screen (save) or the load screen over the story or the title;
  // locked keeps it from switching to the other mode.
  void OpenSaveLoad(bool save, bool locked = false);
  const screens::TSaveLoadScreen& SaveLoadScreen() const { return saveLoad; }
  const TPageScreenCommands& PageScreens() const { return pageScreens; }
  TPageScreenCommands& PageScreens() { return pageScreens; }
  const screens::TBacklogScreen& Backlog() const { return backlog; }
  const TExtrasCommands& Extras() const { return extras; }
  TExtrasCommands& Extras() { return extras; }
  // The configuration screen.
  void OpenConfiguration();
  // What a screen is given for one step.
  screens::TScreenContext ScreenContext(script::TStepContext& step);

private:
  // What a restored object may need to re-create its pictures and sounds.
  TLoadContext LoadContext() const;
  void WireHooks();
  TPageScreenCommands::TContext PageScreenContext();
  void LoadHints();
  // A hint board text in the language played.
  std::optional<TTextOverlay> HintOverlay(int32_t page, int32_t row, int32_t index) const;
  // A backlog entry's message or choice row in the language played.
  std::optional<TTextOverlay> BacklogOverlay(const screens::TBacklogRecord& record);
  void LoadInterfaceImages();
  // Volumes follow the settings; switching a kind of sound off stops it.
  void BeginStep(script::TStepContext& context);
  // The frame's picture; the message windows, the bar and the choice rows
  // only when asked.
  void ComposeFrame(script::TStepContext& context, bool withWindows = true);
  // The characters blink, or move their mouths with the voice heard.
  void AnimateFaces();
  // The message windows are on screen (the bar runs and shows with them).
  bool WindowsShown(const script::TStepContext& context) const;
  bool BarShown(const script::TStepContext& context) const;
  bool RunWindowButtons(script::TStepContext& context);
  void DrawWindowButtons(script::TStepContext& context);
  screens::TSaveLoadServices SaveLoadServices();
  screens::TWindowBarServices WindowBarServices();
  std::string DumpScreens() const;

  TGameServices services;
  script::TScriptGame scripts;
  TScriptTextVariables textVariables{scripts.system};
  TAllText text;
  TGraphicComponent graphics;
  TMusicComponent music;
  TVoicePlayer voices;
  TPushObject push;
  TMessageCommands messages;
  // The sound settings of the previous step, to see what was switched off.
  TSoundSettings lastSound;
  TAllZapping zapping;
  TSaveSystem saves;
  TZappingCommands zappingCommands;
  TCaptureCommands captures;
  // Which names mark which gallery entries, and what the galleries show.
  script::TGalleryTables galleryTables;
  TPictureCommands pictureCommands;
  TTransitionCommands transitions;
  TScreenEffects effects;
  TSoundCommands soundCommands;
  TSystemCommands systemCommands;
  TMovieCommands movieCommands;
  TPushCommands pushCommands;
  // The keyboard's focus over the choice rows and the buttons of every screen.
  screens::TButtonFocus focus;
  TChoiceCommands choiceCommands;
  // The interface screens that take the step over from the story.
  screens::TSystemScreens systemScreens;
  int32_t runSaveLoadPage = 0;
  screens::TSaveLoadScreen saveLoad;
  screens::TWindowBar windowBar;
  // The bar asked a question (or a quick load failed): the box's background
  // is this step's picture, taken once the frame is composed.
  bool captureAfterCompose = false;
  screens::TConfigScreen configScreen{systemScreens};
  // The page screens' hints, from the game's kHintFile (empty without one).
  screens::THintTable hints;
  // The texts of each module the backlog showed in a translation, by UNIQUE.
  std::map<int32_t, std::vector<translate::TScriptText>> backlogTexts;
  TPageScreenCommands pageScreens{PageScreenContext()};
  screens::TBacklogScreen backlog;
  TExtrasCommands extras;
};
