/*
 * Builds the parts of one run, connects them and takes each step through them. The constructor
 * registers the command families, and WireHooks hands the interpreter its callbacks; Boot, Start
 * and repeated calls of Step follow in this order, and End writes the global data. Step enters
 * scripts.Step, and the work of a frame comes back through the hooks: BeginStep for volumes and
 * focus, RunWindowButtons for the bar, ComposeFrame for the picture. The flag captureAfterCompose
 * carries a question asked by the bar over to the composed frame.
 */
#include "game/game.h"

#include "files/files.h"
#include "game/gallerydata.h"
#include "game/lipsync.h"
#include "game/scenedraw.h"
#include "graphics/voveruv.h"
#include "qelib/codepage.h"
#include "screens/interfaceimages.h"
#include "screens/systemsound.h"
#include "sound/gamechannels.h"
#include "sound/soundfiles.h"
#include "sound/soundsettings.h"
#include "sound/soundsystem.h"
#include "translate/sourcetext.h"
#include "translate/translator.h"

// Members are initialised in the order game.h declares them, whatever the order here, so a part
// that is read or called while building must be declared earlier. Callbacks that capture this may
// name later members, such as pageScreens in PrepareReload, because those are reached only when
// the callback runs.
TGame::TGame(TGameServices given)
    : services(std::move(given)),
      scripts(services.random),
      music(FileLayerLocator(), services.clock),
      voices(services.sound, FileLayerLocator(), FileLayerLoader()),
      messages({scripts.system, scripts.interpreter, scripts.readState, scripts.history, text, voices, push,
                textVariables, services.renderer, [this] { return LoadContext(); }, services.pages,
                services.translator}),
      lastSound(SoundSettingsOf(services.settings)),
      zapping({&scripts.system, &text, &music, &graphics},
              [this](int32_t target) { scripts.system.Jump(target); }),
      saves({scripts, text, music, graphics, zapping, push, services.settings, services.random,
             services.renderer, services.sound, [this] { PrepareReload(); }}),
      zappingCommands(
          {zapping, LoadContext(), [this](script::TStepContext& step) { saves.AutoSaveBeforeRoutes(step); }}),
      captures({scripts.system, graphics, services.renderer}),
      galleryTables(services.gallery ? *services.gallery : GameGalleryTables()),
      pictureCommands({graphics, services.renderer, scripts.system, scripts.variables, scripts.interpreter,
                       galleryTables}),
      transitions({graphics, services.renderer, scripts.interpreter, scripts.variables}),
      effects({graphics, services.renderer, scripts.interpreter, services.random}),
      soundCommands({music, voices, services.sound, FileLayerLocator(), scripts.system, scripts.variables,
                     scripts.interpreter, scripts.diagnostics, galleryTables}),
      systemCommands({scripts.interpreter, scripts.system, scripts.variables, galleryTables, services.quit}),
      movieCommands({services.renderer, services.sound ? services.sound->Device() : nullptr,
                     services.openMovie, scripts.system, scripts.interpreter, scripts.diagnostics,
                     services.moviePlaying, services.hideCursor}),
      pushCommands({push, graphics, music, text, [this] { return LoadContext(); }}),
      choiceCommands({scripts.system, scripts.variables, scripts.interpreter, scripts.readState,
                      scripts.history, voices, graphics, galleryTables, textVariables, services.renderer,
                      [this](script::TStepContext& step) { saves.AutoSaveBeforeChoice(step); }, &focus,
                      services.rollover, services.translator}),
      saveLoad(systemScreens, SaveLoadServices(),
               services.saveLoadPage ? *services.saveLoadPage : runSaveLoadPage),
      windowBar(WindowBarServices()),
      backlog({scripts.catalogue, scripts.history, voices, [this] { messages.ClearSpeaker(); },
               [this](const screens::TBacklogRecord& record) { return BacklogOverlay(record); }},
              services.logWidth),
      extras({scripts.interpreter, scripts.system, scripts.variables,
              [this](script::TStepContext& step) { return ScreenContext(step); }},
             {scripts.variables, galleryTables, music, graphics, voices, systemScreens,
              [this] { OpenSaveLoad(false, true); }, [this] { OpenConfiguration(); }, services.quit}) {
  // Set before Boot, which builds the catalogue; without a given source the scripts keep the one
  // they have.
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
  extras.Register(commands);
  pageScreens.Register(commands);
  transitions.Register(commands);
  effects.Register(commands);
  // pictureCommands is built before transitions, so it reaches them through hooks set here, once
  // both exist.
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
  hooks.resetStory = [this] {
    messages.Reset();
    backlog.ResetScroll();
  };
  hooks.animate = [this](script::TStepContext&) { AnimateFaces(); };
  hooks.takeSavePoint = [this] { saves.TakeSavePoint(); };
  hooks.storeZappingSlot = [this] { zapping.Refresh(); };
  hooks.quickSave = [this](script::TStepContext&) { saves.QuickSave(); };
  hooks.quickLoad = [this](script::TStepContext&) { saves.QuickLoad(0); };
  hooks.runWindowButtons = [this](script::TStepContext& context) { return RunWindowButtons(context); };
  hooks.composeFrame = [this](script::TStepContext& context) { ComposeFrame(context); };
  hooks.playSystemSound = [this](script::TStepContext&, int32_t sound) {
    screens::PlaySystemSound(services.sound, sound);
  };
  hooks.systemScreenOpen = [this] { return systemScreens.IsOpen(); };
  hooks.runSystemScreen = [this](script::TStepContext& step) {
    screens::TScreenContext context = ScreenContext(step);
    systemScreens.Run(context);
  };
  hooks.runBacklog = [this](script::TStepContext& step) {
    // The backlog lists the pages and choices itself: the story's own
    // message windows, bar and choice rows would only show through it.
    ComposeFrame(step, false);
    screens::TScreenContext context = ScreenContext(step);
    backlog.Run(context);
  };
}

// The result is tied to this step's settings, input and menu flag, so callers make a new one at
// each use and do not keep it.
screens::TScreenContext TGame::ScreenContext(script::TStepContext& step) {
  return {services.renderer, services.sound, step.settings,    step.input,
          step.menusChanged, &focus,         services.rollover};
}

// The story's sounds stop with it; its pictures go back to the renderer.
TGame::~TGame() {
  // The body runs before the members are destroyed, so graphics and scripts are still whole. The
  // sound system and the renderer are lent and outlive the run, so this run's sounds and pictures
  // must not stay with them.
  if (services.sound) services.sound->StopAll();
  graphics.ReleaseAll(services.renderer);
  scripts.EndRun();
}

TLoadContext TGame::LoadContext() const { return {services.renderer, services.sound, &services.settings}; }

bool TGame::Boot() {
  // Only this can fail the boot, and it returns before the sound channels are opened. Missing
  // interface pictures and a bad hint file are just reported.
  if (!scripts.Boot(services.settings)) return false;
  LoadInterfaceImages();
  LoadHints();
  OpenGameChannels(services.sound, music, SoundSettingsOf(services.settings));
  music.SetCdAudio(services.cdAudio);
  return true;
}

bool TGame::Start() {
  if (!scripts.BeginRun(services.settings, services.trace)) return false;
  saves.LoadGlobalData();
  return true;
}

// A game folder without some interface picture still plays: the looks that
// use it draw nothing.
void TGame::LoadInterfaceImages() {
  if (!services.renderer) return;
  for (const std::string& name : screens::LoadInterfaceImages(*services.renderer))
    scripts.system.Diagnostics().Error("misc/grp.pk: no interface picture \"%s.sg\"; it is left empty",
                                       name.c_str());
}

// Called by the initialiser of pageScreens while the constructor is still at work, so what it
// passes directly, such as scripts and hints, must be declared before pageScreens. The hints table
// is still empty then; LoadHints fills it during Boot.
TPageScreenCommands::TContext TGame::PageScreenContext() {
  return {scripts.interpreter,
          scripts.variables,
          scripts.diagnostics,
          hints,
          [this](bool save) { OpenSaveLoad(save, true); },
          [this] { OpenConfiguration(); },
          [this](std::string_view name) {
            // A string_view need not end in a null character, so its length goes to the format as
            // well.
            scripts.system.Diagnostics().Error("misc/grp.pk: no picture \"%.*s.sg\"; it is left empty",
                                               static_cast<int>(name.size()), name.data());
          },
          [this](script::TStepContext& step) { return ScreenContext(step); },
          [this](int32_t page, int32_t row, int32_t index) { return HintOverlay(page, row, index); }};
}

// No result means there is no overlay: no translation is active, the table has no text under this
// key, or the translator has nothing for it. The texts are listed anew from hints on each call and
// searched in order.
std::optional<TTextOverlay> TGame::HintOverlay(int32_t page, int32_t row, int32_t index) const {
  const translate::TTranslator* translator = services.translator;
  if (!translator || !translator->Active()) return std::nullopt;
  for (const translate::TScriptText& text : translate::HintTexts(hints)) {
    if (text.key != translate::HintKey(page, row, index)) continue;
    const std::string* shown = translator->Find(text.key, text.original);
    if (!shown) return std::nullopt;
    return TTextOverlay{{}, *shown, translator->Language()};
  }
  return std::nullopt;
}

// A game without a hint board has no hint file.
void TGame::LoadHints() {
  const std::optional<files::TBytes> text = files::ReadFileAll(screens::kHintFile, false);
  if (!text) return;
  std::string error;
  if (!screens::ParseHintTable(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()),
                               hints, error))
    scripts.system.Diagnostics().Error("%s: %s; the hint board shows no hints", screens::kHintFile,
                                       error.c_str());
}

void TGame::OpenSaveLoad(bool save, bool locked) { saveLoad.Show(save, locked); }

void TGame::OpenConfiguration() { systemScreens.Open(configScreen); }

screens::TSaveLoadServices TGame::SaveLoadServices() {
  screens::TSaveLoadServices s;
  s.slotCaption = [this](int32_t slot, bool& exists, TBitmap& thumbnail) {
    return saves.SlotCaption(0, slot, exists, false, true, &thumbnail);
  };
  s.save = [this](int32_t slot) { return saves.SaveSlot(slot, 0, true); };
  s.load = [this](int32_t slot) { return saves.LoadAndResume(slot); };
  s.savePointHeld = [this] { return saves.UsedLength() > 0; };
  s.noInterrupt = [this] { return scripts.interpreter.State().noInterrupt; };
  return s;
}

screens::TWindowBarServices TGame::WindowBarServices() {
  screens::TWindowBarServices s;
  s.saveAllowed = [this] { return saves.SaveAllowed(); };
  s.anyQuickSave = [this] { return saves.AnyQuickSave(); };
  s.noInterrupt = [this] { return scripts.interpreter.State().noInterrupt; };
  s.quickSave = [this](screens::TScreenContext&) { saves.QuickSave(); };
  s.quickLoad = [this](screens::TScreenContext&) {
    // Only the failure is noted here; ComposeFrame finds the notice pending and shows it over the
    // finished picture.
    if (!saves.QuickLoad(0)) systemScreens.Notify(screens::kLoadFailedNotice);
  };
  s.openSaveLoad = [this](bool save) { OpenSaveLoad(save); };
  s.openConfiguration = [this] { OpenConfiguration(); };
  s.ask = [this](screens::TScreenContext& context, std::string_view text, screens::TConfirmation::TYes yes) {
    systemScreens.Confirm(context, text, std::move(yes), false);
    // The question's box needs this step's picture behind it, which is not composed yet.
    // ComposeFrame takes it later, and only if Confirm left a question open.
    captureAfterCompose = systemScreens.Asking();
  };
  s.returnToTitle = [this] {
    // endRun may be empty, and calling an empty std::function throws.
    if (services.endRun) services.endRun();
  };
  s.replayVoice = [this](screens::TScreenContext& context) { return messages.ReplayVoice(context.settings); };
  return s;
}

std::optional<TPage> TGame::PageOnScreen() {
  // Tested first, because the next statement dereferences the page at index 0.
  if (!messages.WindowExists()) return std::nullopt;
  return PublishedPageOf(*text.At(0), scripts.system.Unique(), messages.CurrentMessage(),
                         services.settings.TextOutOriginal);
}

// noInterrupt overrides the player's setting: with TextWindow off and noInterrupt on, an existing
// window still shows.
bool TGame::WindowsShown(const script::TStepContext& context) const {
  return (context.settings.TextWindow || scripts.interpreter.State().noInterrupt) && messages.WindowExists();
}

// The bar lies over the message windows, and nothing of it shows while a
// page screen, the extras or a movie fill the picture.
bool TGame::BarShown(const script::TStepContext& context) const {
  return WindowsShown(context) && pageScreens.Showing() < 0 && !extras.Showing() && !movieCommands.Active();
}

bool TGame::RunWindowButtons(script::TStepContext& step) {
  // Running and drawing share this test, so a bar hidden by it takes no input either.
  if (!BarShown(step)) return false;
  screens::TScreenContext context = ScreenContext(step);
  return windowBar.Run(context);
}

void TGame::DrawWindowButtons(script::TStepContext& step) {
  if (!BarShown(step)) return;
  screens::TScreenContext context = ScreenContext(step);
  windowBar.Draw(context);
}

void TGame::End() { saves.SaveGlobalData(); }

void TGame::BeginStep(script::TStepContext& context) {
  const TSoundSettings now = SoundSettingsOf(context.settings);
  // Both parts compare the new settings with the previous step's to find what was switched off, so
  // lastSound is replaced only after both have run. The constructor fills it from the same
  // settings, so the first step sees a change only if they changed since.
  voices.ApplySettings(now, lastSound);
  music.ApplySettings(now, lastSound);
  lastSound = now;
  focus.BeginStep(context.input);
  windowBar.Prepare();
}

// The characters' faces follow the voice; then the pictures (or the
// transition's frame) and the screen effects under the message windows, a
// playing movie over everything; a page screen or the extras draw the whole
// picture themselves.
void TGame::ComposeFrame(script::TStepContext& context, bool withWindows) {
  // Comes before the test below, so a choice the script has left is dropped even while a page
  // screen or the extras hide the story.
  choiceCommands.DropIfLeft();
  if (!StoryShown()) return;
  AnimateFaces();
  transitions.DrawPictures();
  effects.Draw();
  // A choice's preview takes the message window's place.
  messages.Draw(context, withWindows && choiceCommands.Preview() == nullptr);
  if (withWindows) {
    DrawWindowButtons(context);
    choiceCommands.Draw(context.settings);
  }
  movieCommands.Draw();
  // A pending notice wins over the bar's capture. Both come last so that the picture behind the
  // box is complete, movie included.
  if (systemScreens.NoticePending()) {
    screens::TScreenContext screen = ScreenContext(context);
    systemScreens.ShowNotice(screen, true);
  } else if (captureAfterCompose) {
    screens::CaptureBackground(services.renderer);
  }
  // Cleared even when a notice took the turn, so that the request does not carry over to a later
  // frame.
  captureAfterCompose = false;
}

void TGame::AnimateFaces() {
  // Without a sound system the level is 0, the same as silence, and the characters are still
  // animated.
  const float level = services.sound ? services.sound->Level(voices.CurrentChannel(), -1) : 0.0f;
  AnimateCharacters(graphics, level, messages.SpeakerTag(), services.random);
}

// The save system calls this through the callback given in the constructor. What belongs to the
// replaced game is stopped first; then the pages on screen get their overlays, and the interpreter
// is prepared last.
void TGame::PrepareReload() {
  if (services.sound) services.sound->StopBank(TVoicePlayer::kEffectBank);
  voices.StopVoice();
  transitions.Reset();
  effects.Reset();
  pageScreens.Close();
  messages.RestoreOverlays();
  scripts.interpreter.PrepareReload(services.settings);
}

void TGame::ApplyTranslation() { messages.RestoreOverlays(); }

// A message's entry is its name and body; a choice's is the row taken. A
// followed link's entry stays in the original.
std::optional<TTextOverlay> TGame::BacklogOverlay(const screens::TBacklogRecord& record) {
  translate::TTranslator* translator = services.translator;
  if (!translator || !translator->Active()) return std::nullopt;
  const script::TCatalogueEntry* module =
      scripts.catalogue.FindByUnique(static_cast<uint32_t>(record.unique));
  if (!module) return std::nullopt;
  // The originals are kept by UNIQUE and the translator is asked again on each call, so a change
  // of translation needs no clearing of this map. The index operator adds an empty list for a new
  // module, which the next line fills.
  std::vector<translate::TScriptText>& texts = backlogTexts[record.unique];
  if (texts.empty()) texts = translate::ModuleTexts(qelib::Cp932ToUtf8(module->name), module->image);
  // Falls back to the original when the translator has no text, so a translated body can stand
  // with an untranslated name. Null means that the module itself has no such text.
  const auto find = [&](translate::TTextField field, int32_t row) -> const std::string* {
    for (const translate::TScriptText& text : texts) {
      if (text.key.field == field && text.key.number == record.message && text.key.record == row) {
        const std::string* shown = translator->Find(text.key, text.original);
        return shown ? shown : &text.original;
      }
    }
    return nullptr;
  };
  // A sub of 0 is tried as a message first: its body, then its name. With sub 2 the body stays
  // null and the Label of row 2 is looked up; a sub of 0 without a body falls through to the Label
  // of row 0 in the same way.
  const std::string* body = record.sub == 0 ? find(translate::TTextField::Body, 0) : nullptr;
  const std::string* name = body ? find(translate::TTextField::Name, 0) : nullptr;
  if (!body) body = find(translate::TTextField::Label, record.sub);
  if (!body) return std::nullopt;
  return TTextOverlay{name ? translate::Expand(*name, &textVariables) : std::string(),
                      translate::Expand(*body, &textVariables), translator->Language()};
}

bool TGame::Step(bool& menusChanged, bool& noPacing) {
  script::TStepContext context{services.settings, services.input, menusChanged, noPacing};
  const bool redraw = scripts.Step(context);
  // Comes after the scripts' step, in which the runBacklog hook may have run the backlog.
  backlog.EndStep();
  return redraw;
}
