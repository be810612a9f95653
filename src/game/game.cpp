#include "game/game.h"

#include "game/scenedraw.h"
#include "game/transitioncut.h"
#include "graphics/voveruv.h"
#include "sound/gamechannels.h"
#include "sound/soundfiles.h"
#include "sound/soundsettings.h"
#include "sound/soundsystem.h"

TGame::TGame(TGameServices given)
    : services(std::move(given)),
      scripts(services.random),
      music(FileLayerLocator(), services.clock),
      voices(services.sound, FileLayerLocator(), FileLayerLoader()),
      pictureCommands({graphics, services.renderer, scripts.system, scripts.variables, scripts.interpreter,
                       galleryTables}),
      soundCommands({music, voices, services.sound, FileLayerLocator(), scripts.system, scripts.variables,
                     scripts.interpreter, scripts.diagnostics, galleryTables}),
      systemCommands({scripts.interpreter, scripts.variables, galleryTables, services.quit, services.endRun}),
      movieCommands({services.renderer, services.sound ? services.sound->Device() : nullptr,
                     services.openMovie, scripts.system, scripts.interpreter, scripts.diagnostics,
                     services.moviePlaying, services.hideCursor}) {
  if (services.modules) scripts.source.Set(std::move(services.modules));
  scripts.diagnostics.SetSink(services.diagnostics);
  text.SetServices(services.renderer, nullptr);
  script::TCommandTable& commands = scripts.interpreter.Commands();
  pictureCommands.Register(commands);
  soundCommands.Register(commands);
  systemCommands.Register(commands);
  movieCommands.Register(commands);
  RegisterTransitionCut(commands, scripts.interpreter.State());
  script::TStepHooks& hooks = scripts.interpreter.Hooks();
  hooks.beginStep = [this](script::TStepContext& context) { soundCommands.ApplyVolumes(context.settings); };
  hooks.composeFrame = [this](script::TStepContext&) {
    ComposePictures(graphics, services.renderer);
    movieCommands.Draw();
  };
}

// The story's sounds stop with it; its pictures go back to the renderer.
TGame::~TGame() {
  if (services.sound) services.sound->StopAll();
  graphics.ReleaseAll(services.renderer);
  scripts.EndRun();
}

bool TGame::Boot() {
  if (!scripts.Boot(services.settings)) return false;
  OpenGameChannels(services.sound, music, SoundSettingsOf(services.settings));
  return true;
}

bool TGame::Start() { return scripts.BeginRun(services.settings, services.trace); }

bool TGame::Step(bool& menusChanged, bool& noPacing) {
  script::TStepContext context{services.settings, services.input, menusChanged, noPacing};
  return scripts.Step(context);
}
