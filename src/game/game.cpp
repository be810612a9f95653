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
      zapping({&scripts.system, &text, &music, &graphics},
              [this](int32_t target) { scripts.system.Jump(target); }),
      zappingCommands({zapping, scripts.interpreter.State(), LoadContext(),
                       [this] { return scripts.interpreter.RecordingAllowed(); }}) {
  if (services.modules) scripts.source.Set(std::move(services.modules));
  zappingCommands.Register(scripts.interpreter.Commands());
  scripts.interpreter.Hooks().storeZappingSlot = [this] { zapping.Refresh(); };
  scripts.diagnostics.SetSink(services.diagnostics);
  scripts.interpreter.SetStepClock(services.clock);
  text.SetServices(services.renderer, nullptr);
}

// The story's sounds stop with it; its pictures go back to the renderer.
TGame::~TGame() {
  if (services.sound) services.sound->StopAll();
  graphics.ReleaseAll(services.renderer);
  scripts.EndRun();
}

TLoadContext TGame::LoadContext() const { return {services.renderer, services.sound, &services.settings}; }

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
