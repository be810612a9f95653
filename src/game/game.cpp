#include "game/game.h"

#include "game/lipsync.h"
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
      captures({scripts.system, graphics, services.renderer}),
      pictureCommands({graphics, services.renderer, scripts.system, scripts.variables, scripts.interpreter,
                       galleryTables}),
      transitions({graphics, services.renderer, scripts.interpreter, scripts.variables}),
      effects({graphics, services.renderer, scripts.interpreter, services.random}),
      soundCommands({music, voices, services.sound, FileLayerLocator(), scripts.system, scripts.variables,
                     scripts.interpreter, scripts.diagnostics, galleryTables}),
      systemCommands({scripts.interpreter, scripts.variables, galleryTables, services.quit, services.endRun}),
      movieCommands({services.renderer, services.sound ? services.sound->Device() : nullptr,
                     services.openMovie, scripts.system, scripts.interpreter, scripts.diagnostics,
                     services.moviePlaying, services.hideCursor}),
      pushCommands({push, graphics, music, text, [this] { return LoadContext(); }}),
      choiceCommands({scripts.system, scripts.variables, scripts.interpreter, scripts.readState,
                      scripts.history, voices, services.renderer,
                      [this](script::TStepContext& step) { saves.AutoSaveBeforeChoice(step); }}) {
  if (services.modules) scripts.source.Set(std::move(services.modules));
  scripts.diagnostics.SetSink(services.diagnostics);
  scripts.interpreter.SetStepClock(services.clock);
  text.SetServices(services.renderer, &textVariables);
  script::TCommandTable& commands = scripts.interpreter.Commands();
  messages.Register(commands);
  zappingCommands.Register(commands);
  captures.Register(commands);
  pictureCommands.Register(commands);
  soundCommands.Register(commands);
  systemCommands.Register(commands);
  movieCommands.Register(commands);
  pushCommands.Register(commands);
  choiceCommands.Register(commands);
  transitions.Register(commands);
  effects.Register(commands);
  pictureCommands.SetScrollHook(
      [this](const TBackgroundScroll& scroll) { transitions.ScrollAfterTransition(scroll); });
  pictureCommands.SetViewScrollHook(
      [this](const TViewRect& view, int32_t frames) { transitions.ScrollViewInto(view, frames); });
  choiceCommands.SetCrossFade(
      [this](script::TStepContext& step) { transitions.CrossFadeFromScreen(step, kChoiceCrossFadeFrames); });
  WireHooks();
}

// The parts of the step this game has: volumes, the message windows the
// global inputs and skipping look at, links, the save point and zapping
// refresh before each recorded message, quick save and load, and the
// frame's pictures, text and movie.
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

// The characters' faces follow the voice; then the pictures (or the
// transition's frame) and the screen effects under the message windows, a
// playing movie over everything.
void TGame::ComposeFrame(script::TStepContext& context) {
  const float level = services.sound ? services.sound->Level(voices.CurrentChannel(), -1) : 0.0f;
  AnimateCharacters(graphics, level, messages.SpeakerTag(), services.random);
  transitions.DrawPictures();
  effects.Draw();
  messages.Draw(context);
  choiceCommands.Draw();
  movieCommands.Draw();
}

void TGame::PrepareReload() {
  if (services.sound) services.sound->StopBank(TVoicePlayer::kEffectBank);
  voices.StopVoice();
  transitions.Reset();
  effects.Reset();
  scripts.interpreter.PrepareReload(services.settings);
}

bool TGame::Step(bool& menusChanged, bool& noPacing) {
  script::TStepContext context{services.settings, services.input, menusChanged, noPacing};
  return scripts.Step(context);
}
