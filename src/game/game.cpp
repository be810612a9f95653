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
      messages({scripts.system, scripts.interpreter, scripts.readState, scripts.history, text, voices, push,
                textVariables, services.renderer, [this] { return LoadContext(); }}),
      lastSound(SoundSettingsOf(services.settings)),
      zapping({&scripts.system, &text, &music, &graphics},
              [this](int32_t target) { scripts.system.Jump(target); }),
      saves({scripts, text, music, graphics, zapping, push, voices, services.settings, services.random,
             services.renderer, services.sound}),
      zappingCommands(
          {zapping, LoadContext(), [this](script::TStepContext& step) { saves.AutoSaveBeforeRoutes(step); }}),
      captures({scripts.system, graphics, services.renderer}) {
  if (services.modules) scripts.source.Set(std::move(services.modules));
  scripts.diagnostics.SetSink(services.diagnostics);
  text.SetServices(services.renderer, &textVariables);
  messages.Register(scripts.interpreter.Commands());
  zappingCommands.Register(scripts.interpreter.Commands());
  captures.Register(scripts.interpreter.Commands());
  WireHooks();
}

// The parts of the step this game has: volumes, the message windows the
// global inputs and skipping look at, links, the save point and zapping
// refresh before each recorded message, quick save and load, and the
// frame's text.
void TGame::WireHooks() {
  script::TStepHooks& hooks = scripts.interpreter.Hooks();
  hooks.beginStep = [this](script::TStepContext& context) { BeginStep(context); };
  hooks.newestMessageRead = [this] { return messages.NewestRead(); };
  hooks.messageWindowExists = [this] { return messages.WindowExists(); };
  hooks.recordLinkInHistory = [this] { messages.RecordLink(); };
  hooks.pushTextState = [this] { messages.PushPages(); };
  hooks.resetStory = [this] { messages.Reset(); };
  hooks.takeSavePoint = [this] { saves.TakeSavePoint(); };
  hooks.storeZappingSlot = [this] { zapping.Refresh(); };
  hooks.quickSave = [this](script::TStepContext&) { saves.QuickSave(); };
  hooks.quickLoad = [this](script::TStepContext&) { saves.QuickLoad(0); };
  hooks.composeFrame = [this](script::TStepContext& context) { ComposeFrame(context); };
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
  music.SetCdAudio(services.cdAudio);
  return true;
}

bool TGame::Start() {
  if (!scripts.BeginRun(services.settings, services.trace)) return false;
  saves.LoadGlobalData();
  return true;
}

void TGame::End() { saves.SaveGlobalData(); }

void TGame::BeginStep(script::TStepContext& context) {
  const TSoundSettings now = SoundSettingsOf(context.settings);
  voices.ApplySettings(now, lastSound);
  music.ApplySettings(now, lastSound);
  lastSound = now;
}

void TGame::ComposeFrame(script::TStepContext& context) { messages.Draw(context); }

void TGame::PrepareReload() {
  if (services.sound) services.sound->StopBank(TVoicePlayer::kEffectBank);
  voices.StopVoice();
  scripts.interpreter.PrepareReload(services.settings);
}

bool TGame::Step(bool& menusChanged, bool& noPacing) {
  script::TStepContext context{services.settings, services.input, menusChanged, noPacing};
  return scripts.Step(context);
}
