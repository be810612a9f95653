#include "game/game.h"

#include "graphics/voveruv.h"
#include "sound/gamechannels.h"
#include "sound/soundfiles.h"
#include "sound/soundsettings.h"
#include "sound/soundsystem.h"

TGame::TGame(TGameServices given)
    : services(std::move(given)),
      scripts(services.random),
      music(FileLayerLocator(), services.clock),
      voices(services.sound, FileLayerLocator(), FileLayerLoader()) {
  if (services.modules) scripts.source.Set(std::move(services.modules));
  scripts.diagnostics.SetSink(services.diagnostics);
  text.SetServices(services.renderer, nullptr);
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
