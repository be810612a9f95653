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
      voices(services.sound, FileLayerLocator(), FileLayerLoader()),
      saves({scripts, text, music, graphics, push, voices, services.settings, services.random,
             services.renderer, services.sound}),
      captures({scripts.system, graphics, services.renderer}) {
  if (services.modules) scripts.source.Set(std::move(services.modules));
  scripts.diagnostics.SetSink(services.diagnostics);
  text.SetServices(services.renderer, nullptr);
  captures.Register(scripts.interpreter.Commands());
  script::TStepHooks& hooks = scripts.interpreter.Hooks();
  hooks.takeSavePoint = [this] { saves.TakeSavePoint(); };
  hooks.quickSave = [this](script::TStepContext&) { saves.QuickSave(); };
  hooks.quickLoad = [this](script::TStepContext&) { saves.QuickLoad(0); };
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

bool TGame::Start() {
  if (!scripts.BeginRun(services.settings, services.trace)) return false;
  saves.LoadGlobalData();
  return true;
}

void TGame::End() { saves.SaveGlobalData(); }

bool TGame::Step(bool& menusChanged, bool& noPacing) {
  script::TStepContext context{services.settings, services.input, menusChanged, noPacing};
  return scripts.Step(context);
}
