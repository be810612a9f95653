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
#include <memory>
#include <string>

#include "config/inputstate.h"
#include "config/settings.h"
#include "game/capture.h"
#include "game/choicecommands.h"
#include "game/messagecommands.h"
#include "game/moviecommands.h"
#include "game/picturecommands.h"
#include "game/pushcommands.h"
#include "game/savesystem.h"
#include "game/scripttextvariables.h"
#include "game/soundcommands.h"
#include "game/systemcommands.h"
#include "game/zapping.h"
#include "game/zappingcommands.h"
#include "graphics/graphiccomponent.h"
#include "qelib/random.h"
#include "save/pushobject.h"
#include "script/scriptgame.h"
#include "sound/musiccomponent.h"
#include "sound/soundsettings.h"
#include "sound/voiceplayer.h"
#include "text/alltext.h"

class VOveruv;
class TSoundSystem;
class TCdAudio;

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
  // Quit closes the window without asking; the title reset ends the run.
  // Empty where a test runs the story alone.
  std::function<void()> quit;
  std::function<void()> endRun;
  // Opens a movie file for the movie command; empty: no movie plays.
  TMovieCommands::TOpener openMovie;
  // Told when a movie starts and ends, and when the pointer over it hides.
  std::function<void(bool)> moviePlaying;
  std::function<void(bool)> hideCursor;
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
  // After a saved game was loaded: the effects and the voice stop, and the
  // scripts resume at once with the choice autosave held back.
  void PrepareReload();
  // The scripts stand still: no module is left to run.
  bool Ended() const { return scripts.interpreter.Ended(); }

  // The state dump's sections owned by the story, each headed "[name]".
  // Without slot files the [save] section leaves out the slot lines, which
  // read every save file.
  std::string Dump(bool withSlotFiles = true);

  script::TScriptGame& Scripts() { return scripts; }
  const script::TScriptGame& Scripts() const { return scripts; }
  TSettings& Settings() { return services.settings; }
  TAllZapping& Zapping() { return zapping; }
  TAllText& Text() { return text; }
  TGraphicComponent& Graphics() { return graphics; }
  const TMessageCommands& Messages() const { return messages; }
  TSaveSystem& Saves() { return saves; }
  const TChoiceCommands& Choices() const { return choiceCommands; }
  TPushObject& PushStack() { return push; }

private:
  // What a restored object may need to re-create its pictures and sounds.
  TLoadContext LoadContext() const;
  void WireHooks();
  // Volumes follow the settings; switching a kind of sound off stops it.
  void BeginStep(script::TStepContext& context);
  void ComposeFrame(script::TStepContext& context);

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
  // Which names mark which gallery entries; empty until the game's tables
  // are given.
  script::TGalleryTables galleryTables;
  TPictureCommands pictureCommands;
  TSoundCommands soundCommands;
  TSystemCommands systemCommands;
  TMovieCommands movieCommands;
  TPushCommands pushCommands;
  TChoiceCommands choiceCommands;
};
