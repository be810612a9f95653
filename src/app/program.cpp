#include "app/program.h"

#include <array>
#include <memory>

#include "app/automation.h"
#include "app/game.h"
#include "shell/commandline.h"
#include "shell/frameloop.h"
#include "shell/settings.h"
#include "shell/windowproc.h"

namespace {

constexpr std::array<platform::TSize, 4> kClientSizes = {
    platform::TSize{1280, 720}, platform::TSize{1024, 576}, platform::TSize{800, 450},
    platform::TSize{640, 360}};

platform::TSize ClientSize(int32_t resolution) {
  return kClientSizes[static_cast<size_t>(resolution >= 0 && resolution < 4 ? resolution : 0)];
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

}  // namespace

std::filesystem::path UserDataFolder(platform::TSystem& system) {
  return system.DataHome() / kVendorFolder / kGameFolder;
}

int RunProgram(platform::TPlatform& platform, const TProgramOptions& options) {
  const std::unique_ptr<platform::TInstanceLock> lock = platform.System().LockSingleInstance(kInstanceName);
  if (!lock) return 0;  // another copy runs: leave silently

  // Destroyed last of the engine objects, which writes the settings file.
  TSettings settings(UserDataFolder(platform.System()) / kSettingsFileName);
  const TCommandLine commandLine = ParseCommandLine(options.commandLine);
  commandLine.ApplyTo(settings);

  TShellState state;
  const platform::TSize client = ClientSize(settings.ScreenResolution);
  state.clientWidth = client.width;
  state.clientHeight = client.height;
  if (!platform.Display().Open(kWindowCaption, client, !settings.UseDirectDraw)) return 1;
  platform.Display().SetMenu({});

  TInputState input;
  TGame game(platform, state, settings);
  TWindowProc windowProc(state, settings, input, platform.Events(), platform.Dialogs(), {});
  TFrameLoop loop(platform.Clock(), platform.Events(), windowProc, game, state, settings, input);

  if (!commandLine.stayWindowed) {
    const platform::TSize screen = platform.Display().DesktopSize();
    if (!settings.FullScreenMode && screen.width > 0 &&
        (screen.width <= client.width || screen.height <= client.height)) {
      settings.FullScreenMode = true;
    }
    if (settings.FullScreenMode && !game.EnterFullScreen()) settings.FullScreenMode = false;
  }

  do {
    state.restartRequested = false;
    loop.BeginRun();
    RunFrames(loop, state, game, settings, options.automation, platform);
  } while (state.restartRequested);

  game.LeaveFullScreen();
  platform.Display().Close();
  return 0;
}
