#include "app/program.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

#include "app/automation.h"
#include "app/cdmusic.h"
#include "app/clockdrivensound.h"
#include "app/gameview.h"
#include "app/selfvoicing.h"
#include "app/translations.h"
#include "config/bindingsfile.h"
#include "config/settings.h"
#include "files/files.h"
#include "game/capture.h"
#include "game/game.h"
#include "platform/audio/audiodevice.h"
#include "platform/cdaudio/rippedcd.h"
#include "platform/movie/moviedecoder.h"
#include "resources/commandids.h"
#include "resources/dialogs.h"
#include "screens/backlogscreen.h"
#include "script/gamemodulesource.h"
#include "shell/bindingsdialog.h"
#include "shell/commandline.h"
#include "shell/commandrouter.h"
#include "shell/cursors.h"
#include "shell/displaymodes.h"
#include "shell/frameloop.h"
#include "shell/menubar.h"
#include "shell/menucommands.h"
#include "shell/modaldialog.h"
#include "shell/settingcommands.h"
#include "shell/windowproc.h"
#include "sound/cdaudio.h"
#include "sound/charactertable.h"
#include "sound/gamechannels.h"
#include "sound/soundfiles.h"
#include "sound/soundsystem.h"

namespace {

constexpr const char* kScriptPack = "misc/script.pk";
constexpr const char* kScriptFolder = "misc/script";
constexpr const char* kScriptExtension = "ocb";

constexpr float kSoundTickSeconds = 0.05f;
// The length of the movie every automation run plays in place of a file.
constexpr int32_t kSyntheticMovieFrames = 45;
// SoundBuffer 0, 1, 2 give 1, 2, 4 buffer blocks.
constexpr int32_t kSoundBufferShifts = 32;

// The display commands: Alt+Enter and the four window sizes. Both show the
// whole picture again.
void RegisterDisplayCommands(TCommandRouter& router, TDisplayModes& modes, TGameView& view) {
  router.Register(cmd::kFullScreen, [&modes, &view] {
    modes.ToggleFullScreen();
    view.InvalidateAll();
  });
  router.Register(cmd::kResolutionFirst, kResolutionCount, [&modes, &view](int32_t id) {
    modes.SetResolution(id - cmd::kResolutionFirst);
    view.InvalidateAll();
  });
}

// The save system of the running story behind the save, load and
// quick-load menus, and the screen capture of the window's picture. Between
// runs there is no story: nothing can be saved or loaded.
TSaveMenuServices SaveMenuServices(TGameView& view) {
  TSaveMenuServices services;
  services.saveAllowed = [&view] { return view.Story() && view.Story()->Saves().SaveAllowed(); };
  services.slotCaption = [&view](int32_t base, int32_t index, bool& exists) {
    exists = false;
    return view.Story() ? view.Story()->Saves().SlotCaption(base, index, exists, true, true)
                        : qelib::TString();
  };
  services.saveSlot = [&view](int32_t slot) {
    if (view.Story()) view.Story()->Saves().SaveSlot(slot, 0, false);
  };
  // LoadAndResume runs the reload preparation after a load that succeeded.
  services.loadSlot = [&view](int32_t slot) {
    return view.Story() && view.Story()->Saves().LoadAndResume(slot);
  };
  services.quickSave = [&view] {
    if (view.Story()) view.Story()->Saves().QuickSave();
  };
  services.quickLoad = [&view](int32_t index) {
    return view.Story() && view.Story()->Saves().QuickLoad(index);
  };
  services.capture = [&view] {
    const platform::TPicture picture = view.Picture();
    WritePngCapture(picture.pixels, picture.width, picture.height, picture.pitch);
  };
  return services;
}

// Start-up switch to full screen: the user's choice, or a screen no larger
// than the window.
void StartFullScreen(platform::TDisplay& display, TDisplayModes& modes, TSettings& settings) {
  const platform::TSize screen = display.DesktopSize(display.Monitor());
  const platform::TSize window = modes.WindowSize();
  if (!settings.FullScreenMode && screen.width > 0 &&
      (screen.width <= window.width || screen.height <= window.height)) {
    settings.FullScreenMode = true;
  }
  if (settings.FullScreenMode && !modes.EnterFullScreen()) settings.FullScreenMode = false;
}

// Runs the frame loop until the window closes or a restart is asked for; in
// automation mode also until the requested number of frames ran.
void RunFrames(TFrameLoop& loop, TShellState& state, TGameView& view, TGame& story, TSettings& settings,
               TAutomation* automation, platform::TPlatform& platform) {
  while (loop.running && !state.restartRequested) {
    auto* headless = static_cast<platform::THeadlessPlatform*>(automation ? &platform : nullptr);
    if (automation) automation->BeforeFrame(*headless);
    const bool ranFrame = loop.Iterate();
    if (ranFrame && automation && !automation->AfterFrame(view.Picture(), loop, settings, story, *headless))
      return;
  }
}

void Report(const std::string& text) { std::fprintf(stderr, "orv: %s\n", text.c_str()); }

// The keys and gamepad buttons from the bindings file, the commands only
// they send (the configuration screen, the menu bar) and the dialog that
// binds them.
void RegisterInputCommands(TCommandRouter& router, platform::TPlatform& platform, TGameView& view,
                           TInputMapper& input) {
  const std::filesystem::path file = platform.System().ConfigHome() / kVendorFolder / kBindingsFileName;
  input.SetBindings(LoadBindings(file, Report));
  input.movePointer = [&platform](int32_t x, int32_t y) { platform.Display().MovePointer(x, y); };
  // The configuration screen opens over the story as the window bar's button
  // opens it: when no screen is up and the scripts allow an interruption.
  router.Register(cmd::kOpenConfiguration, [&view] {
    TGame* story = view.Story();
    if (story && !story->SystemScreens().Top() && !story->Scripts().interpreter.State().noInterrupt)
      story->OpenConfiguration();
  });
  router.Register(cmd::kOpenMenuBar, [&platform] { platform.Display().OpenMenuBar(); });
  router.Register(cmd::kKeyBindings,
                  [&platform, &input, file] { RunBindingsDialog(platform.Dialogs(), input, file, Report); });
}

// What the window procedure hands on: the sound timer (which also collects
// the ends of CD plays as window messages), the menu commands (a grayed item
// cannot be chosen, not even by its accelerator) and the focus, on whose
// return the whole picture is shown again.
TWindowProc::THooks WindowHooks(TGameView& view, TSoundSystem& sound, TCdMusic& cd,
                                platform::TEventQueue& events, const TCommandRouter& router,
                                TMenuBar& menuBar) {
  TWindowProc::THooks hooks;
  hooks.timer = [&sound, &cd, &events] {
    sound.Tick(kSoundTickSeconds);
    if (!cd.device) return;
    for (uint32_t code : cd.device->TakeNotifications()) {
      platform::TEvent notify;
      notify.kind = platform::TEvent::TKind::MciNotify;
      notify.command = static_cast<int32_t>(code);
      events.Post(notify);
    }
  };
  hooks.mciNotify = [&cd](uint32_t code) {
    if (cd.audio) cd.audio->HandleMciNotify(code);
  };
  hooks.menuCommand = [&router, &menuBar](int32_t id) {
    if (!menuBar.Grayed(id)) router.Run(id);
  };
  hooks.activation = [&view](bool) { view.InvalidateAll(); };
  return hooks;
}

// The popups that list the game's characters and the machine's fonts.
TMenuSources MenuSources(const TGameView& view, const TTranslations& translations) {
  TMenuSources sources;
  for (const TCharacterRow& row : kCharacterTable) sources.characterNames.emplace_back(row.displayName);
  sources.fontNames = view.FontNames();
  sources.languages = translations.MenuItems();
  sources.languagePlayed = [&translations] { return translations.PlayedItem(); };
  return sources;
}

// What a run of the story is lent by the program.
TGameServices StoryServices(platform::TPlatform& platform, TSettings& settings, TInputState& input,
                            qelib::TRandom& random, TGameView& view, TSoundSystem& sound, TCdMusic& cd,
                            const TCommandLine& commandLine, const TProgramOptions& options,
                            TWindowProc& windowProc, TShellState& state, TCursors& cursors) {
  TGameServices services{settings, input, random};
  services.renderer = view.Renderer();
  services.sound = &sound;
  services.cdAudio = cd.audio.get();
  services.clock = [&platform] { return platform.Clock().Now(); };
  services.modules =
      std::make_unique<script::TGameModuleSource>(kScriptPack, kScriptFolder, kScriptExtension);
  if (options.automation) {
    services.diagnostics = [](script::TDiagnosticLevel, const std::string& text) {
      std::fprintf(stderr, "%s\n", text.c_str());
    };
  }
  services.trace = commandLine.trace;
  services.logWidth = commandLine.logWidth.value_or(screens::kDefaultLogWidth);
  services.quit = [&windowProc] { windowProc.CloseProgram(false); };
  services.endRun = [&state] { state.restartRequested = true; };
  services.moviePlaying = [&state](bool playing) { state.moviePlaying = playing; };
  services.hideCursor = [&cursors](bool hidden) { cursors.SetHidden(hidden); };
  // Automation plays the synthetic twin of every movie, so runs stay
  // deterministic and fast.
  if (options.automation) {
    services.openMovie = [](const std::filesystem::path&) {
      return platform::SyntheticMovie(kSyntheticMovieFrames);
    };
  } else {
    services.openMovie = [](const std::filesystem::path& file) { return platform::OpenFfmpegMovie(file); };
  }
  return services;
}

// Each run starts the story at module "start" from a fresh owner and ends
// when the window closes or the player returns to the title, which starts the
// next run.
// storyChanged follows every change of the running story (the menus read
// its slot captions).
void RunGame(TFrameLoop& loop, TShellState& state, TGameView& view,
             const std::function<TGameServices()>& services, const std::function<void()>& storyChanged,
             TSettings& settings, TAutomation* automation, platform::TPlatform& platform) {
  do {
    state.restartRequested = false;
    TGame story(services());
    if (!story.Boot()) return;
    if (!story.Start()) {
      std::fprintf(stderr, "orv: the story cannot start: no module \"start\" in the game's scripts\n");
      continue;
    }
    view.SetStory(&story);
    storyChanged();
    loop.BeginRun();
    RunFrames(loop, state, view, story, settings, automation, platform);
    view.SetStory(nullptr);
    storyChanged();
    try {
      story.End();
    } catch (const TFileError&) {
      // The player chose to quit in the file-error dialog; the quit is posted.
    }
  } while (state.restartRequested);
}

// The file layer's folders.
files::TFileRoots FileRoots(platform::TPlatform& platform, const TProgramOptions& options) {
  files::TFileRoots roots;
  roots.programFolder = ProgramFolder(platform.System(), options);
  roots.userDataFolder = UserDataFolder(platform.System());
  roots.directoryConfig = platform.System().ConfigHome() / kVendorFolder / kDirectoryConfigName;
  return roots;
}

// The file layer's dialogs and its way to quit; the busy cursor joins once
// the cursors exist (TBusyCursor).
files::TFileHooks FileHooks(platform::TPlatform& platform) {
  files::TFileHooks hooks;
  hooks.fileError = [&platform](const std::string& text) {
    return ModalDialog(platform.Dialogs(), kDialogFileError, text) == 1;
  };
  hooks.insertMedium = [&platform](const std::string& text) {
    return ModalDialog(platform.Dialogs(), kDialogInsertMedium, text) == 1;
  };
  hooks.writeError = [&platform](const std::string& file) {
    ModalDialog(platform.Dialogs(), kDialogWriteError, file);
  };
  hooks.postQuit = [&platform] {
    platform::TEvent quit;
    quit.kind = platform::TEvent::TKind::Quit;
    platform.Events().Post(quit);
  };
  return hooks;
}

// File reads show the busy cursor while the cursors exist.
class TBusyCursor {
public:
  explicit TBusyCursor(TCursors& cursors) {
    files::SetBusyCursorHook(
        [&cursors](bool busy) { cursors.SetCursorKind(busy ? TCursorKind::Busy : TCursorKind::Normal); });
  }
  ~TBusyCursor() { files::SetBusyCursorHook(nullptr); }
  TBusyCursor(const TBusyCursor&) = delete;
  TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// A backlog width whose text would start off the left edge or run under the
// scroll bar is refused, and the backlog keeps its usual width.
void RefuseOffScreenLogWidth(TCommandLine& commandLine) {
  if (!commandLine.logWidth) return;
  const int32_t width = *commandLine.logWidth;
  if (width >= 1 && width <= screens::kMaxLogWidth) return;
  std::fprintf(stderr,
               "orv: -Xlogwidth=%d would put the backlog off screen; it keeps %d columns (1 to %d fit)\n",
               width, screens::kDefaultLogWidth, screens::kMaxLogWidth);
  commandLine.logWidth.reset();
}

// An automation run that stopped before its last frame (a story that never
// started, a medium that was not found, a quit) fails: its later shots and
// dumps were never written.
int AutomationExitCode(const TAutomation* automation) {
  if (!automation || automation->Finished()) return 0;
  std::fprintf(stderr, "orv: the run ended after %d of %d frames\n", automation->frame, automation->frames);
  return 1;
}

}  // namespace

std::filesystem::path UserDataFolder(platform::TSystem& system) {
  return system.DataHome() / kVendorFolder / kGameFolder;
}

std::filesystem::path ProgramFolder(platform::TSystem& system, const TProgramOptions& options) {
  if (!options.gameFolder.empty()) return std::filesystem::absolute(options.gameFolder);
  // The build puts the demo beside the program; an installation puts it in
  // the shared data folder, found from the program's own folder.
  const std::filesystem::path programFolder = system.ProgramFolder();
  const std::filesystem::path beside = programFolder / kDemoFolder;
  std::error_code error;
  if (std::filesystem::is_directory(beside, error)) return beside;
  return (programFolder / ORV_DEMO_FOLDER_FROM_PROGRAM).lexically_normal();
}

std::filesystem::path InstanceLockFile(platform::TSystem& system) {
  return UserDataFolder(system) / (std::string(kInstanceName) + ".lock");
}

int RunProgram(platform::TPlatform& platform, const TProgramOptions& options) {
  // One copy per user data folder, the settings and saves it writes; runs
  // with a folder of their own never meet a player's copy.
  const std::filesystem::path lockFile = InstanceLockFile(platform.System());
  const std::unique_ptr<platform::TInstanceLock> lock = platform.System().LockSingleInstance(lockFile);
  if (!lock) {
    // A player's second start leaves at once, saying why for a player at a
    // terminal; an automation run that did nothing fails.
    if (options.automation) {
      std::fprintf(stderr,
                   "orv: another copy uses this user data folder (it holds %s); give this run a folder of "
                   "its own with XDG_DATA_HOME\n",
                   lockFile.c_str());
      return 1;
    }
    std::fprintf(stderr, "orv: another copy is already running (it holds %s)\n", lockFile.c_str());
    return 0;
  }

  // Shut-down runs in the reverse of this order on every exit path: the
  // settings are written through the file layer after the cursors are gone,
  // and the file layer goes last.
  const files::TFileLayer fileLayer(FileRoots(platform, options), FileHooks(platform));
  TSettings settings(UserDataFolder(platform.System()) / kSettingsFileName);
  TShellState state;
  TCursors cursors(platform.Display(), platform.Clock(), state, settings);
  const TBusyCursor busyCursor(cursors);

  TCommandLine commandLine = ParseCommandLine(options.commandLine);
  RefuseOffScreenLogWidth(commandLine);
  commandLine.ApplyTo(settings);
  TTextOut textOut(settings, platform.Clipboard(), options.textOut, Report);
  TTranslations translations({ProgramFolder(platform.System(), options), UserDataFolder(platform.System())},
                             options.language, !options.automation, Report);

  TInputState input;
  TGameView view(platform, state, settings, input);
  TSelfVoicing selfVoicing(settings, platform.Speech(), textOut.Publisher(),
                           [&view](const std::string& reason) {
                             Report(reason + "; self-voicing is silent");
                             if (view.Story()) view.Story()->SystemScreens().Notify(kSpeechUnavailableNotice);
                           });
  TDisplayModes modes(platform.Display(), platform.Dialogs(), settings);
  modes.FitToDesktop();
  // The engine draws the whole picture at every window size; the window
  // scales it.
  if (!platform.Display().Open(kWindowCaption, {state.clientWidth, state.clientHeight}, modes.WindowSize(),
                               settings.FullScreenDisplay, !settings.UseDirectDraw)) {
    return 1;
  }
  modes.ApplyScaling();
  // Filled from the save system and the screen capture when they exist.
  const TSaveMenuServices saves = SaveMenuServices(view);
  TMenuBar menuBar(platform.Display(), settings, state, modes, saves, MenuSources(view, translations));

  const std::unique_ptr<platform::TAudioDevice> audio = platform.OpenAudio();
  TSoundServices soundServices = FileLayerSoundServices();
  // Automation measures no write speed: every run gets the buffers of a fast
  // machine, so that its sound keeps the same pace everywhere.
  if (options.automation) soundServices.measureWrites = [] { return int64_t{0}; };
  TSoundSystem sound(audio.get(), std::move(soundServices));
  sound.Open(kStreamChannelCount, kBankCount, 1 << (settings.SoundBuffer % kSoundBufferShifts));
  // Stops and closes the disc at shut-down, before the audio device goes.
  TCdMusic cd(commandLine.cdMusic, commandLine.cdListLocal, audio.get(),
              [](const std::string& text) { std::fprintf(stderr, "orv: %s\n", text.c_str()); });
  std::optional<TClockDrivenSound> clockDrivenSound;
  if (options.automation && audio) {
    // The headless platform's device is the headless one.
    clockDrivenSound.emplace(static_cast<platform::THeadlessPlatform&>(platform).clock,
                             static_cast<platform::THeadlessAudioDevice&>(*audio), sound);
  }

  view.settingsChanged = [&](const TSettings& before) {
    if (settings.FullScreenMode != before.FullScreenMode) {
      settings.FullScreenMode = before.FullScreenMode;
      modes.ToggleFullScreen();
    }
    if (settings.ScaleFilter != before.ScaleFilter || settings.BarColor != before.BarColor)
      modes.ApplyScaling();
    view.InvalidateAll();
  };
  TCommandRouter router;
  RegisterDisplayCommands(router, modes, view);
  const auto fontsChanged = [&view] { view.ApplyFontSettings(); };
  RegisterSettingCommands(router, settings, fontsChanged);
  TWindowProc::THooks windowHooks = WindowHooks(view, sound, cd, platform.Events(), router, menuBar);
  windowHooks.pressed = [&selfVoicing] { selfVoicing.Pressed(); };
  TWindowProc windowProc(state, settings, input, platform.Events(), platform.Dialogs(),
                         std::move(windowHooks));
  router.Register(cmd::kCopyPage, [&view, &textOut] {
    if (!view.Story()) return;
    if (const std::optional<TPage> page = view.Story()->PageOnScreen()) textOut.Copy(*page);
  });
  router.Register(cmd::kLanguageFirst, cmd::kLanguageItems, [&](int32_t id) {
    translations.Play(id - cmd::kLanguageFirst);
    if (view.Story()) view.Story()->ApplyTranslation();
    view.InvalidateAll();
    menuBar.RefreshSlotMenus();
  });
  RegisterMenuCommands(router, {settings, state, platform.Dialogs(), platform.System(), windowProc, menuBar,
                                saves, UserDataFolder(platform.System()), fontsChanged});

  TFrameLoop loop(platform.Clock(), platform.Events(), windowProc, view, state, settings, input,
                  [](const std::string& text) { std::fprintf(stderr, "orv: %s\n", text.c_str()); },
                  {[&menuBar, &modes, &textOut, &selfVoicing] {
                     modes.FollowWindow();
                     menuBar.Update();
                     textOut.FollowSettings();
                     selfVoicing.FollowSettings();
                   },
                   [&menuBar] { menuBar.RefreshSlotMenus(); }});

  RegisterInputCommands(router, platform, view, loop.Input());
  if (!commandLine.stayWindowed) StartFullScreen(platform.Display(), modes, settings);

  // Never reseeded: every run of the program draws the same sequence.
  qelib::TRandom random;
  // The save and load screens open on the page they were last closed on,
  // in any run.
  int32_t saveLoadPage = 0;
  RunGame(
      loop, state, view,
      [&] {
        TGameServices services = StoryServices(platform, settings, input, random, view, sound, cd,
                                               commandLine, options, windowProc, state, cursors);
        services.saveLoadPage = &saveLoadPage;
        services.pages = &textOut.Publisher();
        services.rollover = &selfVoicing;
        services.translator = &translations.Played();
        return services;
      },
      [&menuBar] { menuBar.RefreshSlotMenus(); }, settings, options.automation, platform);
  sound.Close();

  modes.LeaveFullScreen();
  platform.Display().Close();
  const bool settingsSaved = settings.SaveAtExit();
  // In automation a settings file that could not be written fails the run.
  if (options.automation && !settingsSaved) return 1;
  return AutomationExitCode(options.automation);
}
