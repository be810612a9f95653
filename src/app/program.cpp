#include "app/program.h"

#include <cstdio>
#include <memory>

#include "app/automation.h"
#include "app/game.h"
#include "files/files.h"
#include "platform/audio/audiodevice.h"
#include "platform/cdaudio/rippedcd.h"
#include "resources/dialogs.h"
#include "script/gamemodulesource.h"
#include "script/scriptgame.h"
#include "shell/commandline.h"
#include "shell/cursors.h"
#include "shell/displaymodes.h"
#include "shell/frameloop.h"
#include "shell/modaldialog.h"
#include "shell/settings.h"
#include "shell/windowproc.h"
#include "sound/cdaudio.h"
#include "sound/gamechannels.h"
#include "sound/soundfiles.h"
#include "sound/soundsystem.h"
#include "sound/trackfile.h"

namespace {

constexpr const char* kScriptPack = "misc/script.pk";
constexpr const char* kScriptFolder = "misc/script";
constexpr const char* kScriptExtension = "ocb";

constexpr float kSoundTickSeconds = 0.05f;
constexpr const char* kMountsFile = "/proc/self/mounts";
// SoundBuffer 0, 1, 2 give 1, 2, 4 buffer blocks.
constexpr int32_t kSoundBufferShifts = 32;

constexpr int32_t kCommandFullScreen = 40004;
constexpr int32_t kCommandFirstResolution = 43002;

// The display commands that exist before the menu bar is built: Alt+Enter and
// the four window sizes.
void DisplayCommand(TDisplayModes& modes, int32_t id) {
  if (id == kCommandFullScreen) modes.ToggleFullScreen();
  if (id >= kCommandFirstResolution && id < kCommandFirstResolution + kResolutionCount) {
    modes.SetResolution(id - kCommandFirstResolution);
  }
}

// Start-up switch to full screen: the user's choice, or a screen no larger
// than the window.
void StartFullScreen(platform::TDisplay& display, TDisplayModes& modes, TShellState& state,
                     TSettings& settings) {
  const platform::TSize screen = display.DesktopSize();
  if (!settings.FullScreenMode && screen.width > 0 &&
      (screen.width <= state.clientWidth || screen.height <= state.clientHeight)) {
    settings.FullScreenMode = true;
  }
  if (settings.FullScreenMode && !modes.EnterFullScreen()) settings.FullScreenMode = false;
}

// Runs the frame loop until the window closes or a restart is asked for; in
// automation mode also until the requested number of frames ran.
void RunFrames(TFrameLoop& loop, TShellState& state, TGame& game, TSettings& settings,
               TAutomation* automation, platform::TPlatform& platform) {
  while (loop.running && !state.restartRequested) {
    if (automation) automation->BeforeFrame(static_cast<platform::THeadlessPlatform&>(platform));
    const bool ranFrame = loop.Iterate();
    if (ranFrame && automation && !automation->AfterFrame(game.Picture(), loop, settings)) return;
  }
}

// Music from the ripped disc (the -M switch): the disc player on the audio
// device and the CD audio over it. Both are null without -M, and without a
// sound output (the game is silent then anyway).
struct TCdMode {
  std::unique_ptr<platform::TRippedCd> device;
  std::unique_ptr<TCdAudio> audio;

  TCdMode(const TCommandLine& commandLine, platform::TAudioDevice* output) {
    if (!commandLine.cdMusic || !output) return;
    device = std::make_unique<platform::TRippedCd>(output, DecodeTrackFile);
    const auto findMountedDisc = [] { return platform::FindRippedCdFolder(kMountsFile); };
    audio = std::make_unique<TCdAudio>(
        *device, FileLayerCdList(commandLine.cdListLocal, findMountedDisc),
        [](const std::string& text) { std::fprintf(stderr, "orv: %s\n", text.c_str()); });
  }
};

// What the window procedure hands on: the sound timer (which also collects
// the ends of CD plays as window messages), the display commands, the
// full-screen menu bar and the focus.
TWindowProc::THooks WindowHooks(TDisplayModes& modes, TGame& game, TSoundSystem& sound, TCdMode& cd,
                                platform::TEventQueue& events) {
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
  hooks.menuCommand = [&modes, &game](int32_t id) {
    DisplayCommand(modes, id);
    game.InvalidateAll();
  };
  hooks.mouseMoved = [&modes](int32_t y) { modes.MouseMoved(y); };
  hooks.activation = [&modes, &game](bool active) {
    active ? modes.Activated() : modes.Deactivated();
    game.InvalidateAll();
  };
  return hooks;
}

// Each run starts the story at module "start" and ends when the window closes
// or the player returns to the title, which starts the next run.
void RunGame(TFrameLoop& loop, TShellState& state, TGame& game, TSettings& settings,
             const TCommandLine& commandLine, TAutomation* automation, platform::TPlatform& platform) {
  do {
    state.restartRequested = false;
    if (!script::BeginRun(game.Renderer(), game.Sound(), settings, commandLine.trace)) {
      script::EndRun(game.Renderer(), game.Sound(), settings);
      std::fprintf(stderr, "orv: the story cannot start: no module \"start\" in the game's scripts\n");
      continue;
    }
    loop.BeginRun();
    RunFrames(loop, state, game, settings, automation, platform);
    script::EndRun(game.Renderer(), game.Sound(), settings);
  } while (state.restartRequested);
}

// The file layer with its folders, its dialogs and the busy cursor.
void InitialiseFiles(platform::TPlatform& platform, const TProgramOptions& options, TCursors& cursors) {
  files::TFileRoots roots;
  roots.programFolder = ProgramFolder(platform.System(), options);
  roots.userDataFolder = UserDataFolder(platform.System());
  roots.directoryConfig = platform.System().ConfigHome() / kVendorFolder / kDirectoryConfigName;
  files::TFileHooks hooks;
  hooks.fileError = [&platform](const std::string& text) {
    return ModalDialog(platform.Dialogs(), kDialogFileError, text) == 1;
  };
  hooks.insertMedium = [&platform](const std::string& text) {
    return ModalDialog(platform.Dialogs(), kDialogInsertMedium, text) == 1;
  };
  hooks.busyCursor = [&cursors](bool busy) {
    cursors.SetCursorKind(busy ? TCursorKind::Busy : TCursorKind::Normal);
  };
  hooks.postQuit = [&platform] {
    platform::TEvent quit;
    quit.kind = platform::TEvent::TKind::Quit;
    platform.Events().Post(quit);
  };
  files::Initialise(roots, hooks);
}

}  // namespace

std::filesystem::path UserDataFolder(platform::TSystem& system) {
  return system.DataHome() / kVendorFolder / kGameFolder;
}

std::filesystem::path ProgramFolder(platform::TSystem& system, const TProgramOptions& options) {
  if (!options.gameFolder.empty()) return std::filesystem::absolute(options.gameFolder);
  return system.ProgramFolder() / kDemoFolder;
}

int RunProgram(platform::TPlatform& platform, const TProgramOptions& options) {
  const std::unique_ptr<platform::TInstanceLock> lock = platform.System().LockSingleInstance(kInstanceName);
  if (!lock) return 0;  // another copy runs: leave silently

  // Destroyed last of the engine objects, which writes the settings file.
  TSettings settings(UserDataFolder(platform.System()) / kSettingsFileName);
  TShellState state;
  TCursors cursors(platform.Display(), platform.Clock(), state, settings);
  InitialiseFiles(platform, options, cursors);
  if (options.automation) {
    script::SetScriptDiagnosticSink([](script::TDiagnosticLevel, const std::string& text) {
      std::fprintf(stderr, "%s\n", text.c_str());
    });
  }

  const TCommandLine commandLine = ParseCommandLine(options.commandLine);
  commandLine.ApplyTo(settings);

  TGame* gameRef = nullptr;
  TDisplayModes modes(platform.Display(), platform.Dialogs(), state, settings, [&](platform::TSize size) {
    if (gameRef) gameRef->SetWindowSize(size.width, size.height);
  });
  modes.FitToDesktop();
  if (!platform.Display().Open(kWindowCaption, {state.clientWidth, state.clientHeight},
                               !settings.UseDirectDraw)) {
    return 1;
  }
  platform.Display().SetMenu({});

  const std::unique_ptr<platform::TAudioDevice> audio = platform.OpenAudio();
  TSoundSystem sound(audio.get(), FileLayerSoundServices());
  sound.Open(kStreamChannelCount, kBankCount, 1 << (settings.SoundBuffer % kSoundBufferShifts));
  // Stops and closes the disc at shut-down, before the audio device goes.
  TCdMode cd(commandLine, audio.get());

  TInputState input;
  TGame game(platform, state, settings, input, &sound);
  gameRef = &game;
  game.settingsChanged = [&](const TSettings& before) {
    if (settings.FullScreenMode != before.FullScreenMode) {
      settings.FullScreenMode = before.FullScreenMode;
      modes.ToggleFullScreen();
    }
    game.InvalidateAll();
  };
  TWindowProc windowProc(state, settings, input, platform.Events(), platform.Dialogs(),
                         WindowHooks(modes, game, sound, cd, platform.Events()));
  TFrameLoop loop(platform.Clock(), platform.Events(), windowProc, game, state, settings, input);

  if (!commandLine.stayWindowed) StartFullScreen(platform.Display(), modes, state, settings);

  script::ScriptGame().source.Set(
      std::make_unique<script::TGameModuleSource>(kScriptPack, kScriptFolder, kScriptExtension));
  if (script::BootScripts(game.Renderer(), &sound, settings, commandLine.cdMusic, commandLine.cdListLocal)) {
    RunGame(loop, state, game, settings, commandLine, options.automation, platform);
  }
  sound.Close();

  files::Release();
  modes.LeaveFullScreen();
  platform.Display().Close();
  return 0;
}
