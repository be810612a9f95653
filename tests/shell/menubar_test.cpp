// The menu bar's model, its check marks and grayed items, and the commands
// behind its items, over the headless platform.
#include "shell/menubar.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/headless/headless.h"
#include "resources/dialogs.h"
#include "resources/menutemplate.h"
#include "shell/menucommands.h"
#include "shell/settingcommands.h"
#include "support/tempdir.h"

namespace {

using platform::TMenuItem;

// The walk goes on after a match, so the last item wins if an id occurs twice, and an absent id
// gives null. The result points into the model passed in and must not be kept once that menu is
// replaced.
const TMenuItem* FindItem(const platform::TMenuModel& model, int32_t id) {
  const TMenuItem* found = nullptr;
  ForEachMenuItem(model.popups, [&](const TMenuItem& item) {
    if (item.id == id) found = &item;
  });
  return found;
}

// A save system made of maps: captions and existence per slot file, and
// loads that succeed or fail as the test says.
struct TFakeSaves {
  // Saving starts out forbidden, so the save items are grayed until a test sets this and updates
  // the menu bar.
  bool allowed = false;
  // Slot file base + index -> caption: the newest quick save and slot 4.
  std::map<int32_t, std::string> files = {{TSaveMenuServices::kQuickBase, "01: 2026/01/02 03:04:05 - newest"},
                                          {4, "05: 2026/01/01 00:00:00 - fifth"}};
  bool loadsSucceed = true;
  std::vector<std::string> calls;

  // The callbacks capture this object, so it has to stay in place for as long as they are used.
  // They read the fields when called, not when built: a test can change allowed, files or
  // loadsSucceed after the menu bar exists.
  TSaveMenuServices Services() {
    TSaveMenuServices s;
    s.saveAllowed = [this] { return allowed; };
    // Base and index are added to form the key, so ordinary slots and quick saves share one map.
    // With base kQuickBase and index 1 the lookup is for kQuickBase + 1, which has no entry at
    // first and gives the "no data" caption.
    s.slotCaption = [this](int32_t base, int32_t index, bool& exists) {
      const auto it = files.find(base + index);
      exists = it != files.end();
      return qelib::TString(exists ? it->second : "- no data -");
    };
    s.saveSlot = [this](int32_t slot) { calls.push_back("save " + std::to_string(slot)); };
    // The call is recorded before the outcome is returned, so a failed load shows up in the list
    // too.
    s.loadSlot = [this](int32_t slot) {
      calls.push_back("load " + std::to_string(slot));
      return loadsSucceed;
    };
    s.quickSave = [this] { calls.push_back("quick save"); };
    s.quickLoad = [this](int32_t index) {
      calls.push_back("quick load " + std::to_string(index));
      return loadsSucceed;
    };
    s.reloadPreparation = [this] { calls.push_back("reload"); };
    s.capture = [this] { calls.push_back("capture"); };
    return s;
  }
};

class MenuBarTest : public ::testing::Test {
protected:
  // The router with every command of the menu, as the program sets it up;
  // the display commands count calls only.
  void RegisterAll() {
    // Both registrations get a callback on the same counter, so fontRebuilds tells how often the
    // fonts were rebuilt, not which group of commands asked for it.
    RegisterSettingCommands(router, settings, [this] { ++fontRebuilds; });
    RegisterMenuCommands(router, {settings, state, platform.dialogs, platform.System(), windowProc, menuBar,
                                  services, dir.path / "user", [this] { ++fontRebuilds; }});
    // These handlers do nothing; they exist so that the router finds a command for the ids. The
    // resolution entry covers kResolutionCount consecutive ids with one handler.
    router.Register(cmd::kFullScreen, [] {});
    router.Register(cmd::kResolutionFirst, kResolutionCount, [](int32_t) {});
    router.Register(cmd::kCopyPage, [] {});
    router.Register(cmd::kKeyBindings, [] {});
  }

  // What the window procedure does with a chosen item.
  void Choose(int32_t id) {
    // The update comes after the command so that the published menu, which Checked and Grayed
    // read, shows its effect. A grayed item skips the command but still gets the update.
    if (!menuBar.Grayed(id)) router.Run(id);
    menuBar.Update();
  }

  // Reads the menu last given to the display, not the settings, so a change made directly to a
  // setting needs an Update first. The id must be present in that menu, because the found item is
  // dereferenced unchecked.
  bool Checked(int32_t id) { return FindItem(platform.display.menu, id)->checked; }
  bool Grayed(int32_t id) { return FindItem(platform.display.menu, id)->grayed; }

  // Members are built in the order they are declared, and later ones are built from earlier ones:
  // platform needs dir, services needs saves, and menuBar needs modes, services and sources. Keep
  // that order when adding or moving a member.
  testsupport::TTempDir dir;
  platform::THeadlessPlatform platform{dir.path};
  TShellState state;
  TSettings settings;
  TInputState input;
  // Tests address these names by position: index 3 is the last character entry and index 1 the
  // second font.
  TMenuSources sources{{"ミナ", "カイ", "ソラ", "その他"}, {"IPAGothic", "IPAMincho"}};
  TFakeSaves saves;
  TSaveMenuServices services = saves.Services();
  TDisplayModes modes{platform.display, platform.dialogs, settings};
  TMenuBar menuBar{platform.display, settings, state, modes, services, sources};
  TWindowProc windowProc{state, settings, input, platform.events, platform.dialogs, {}};
  TCommandRouter router;
  int fontRebuilds = 0;
};

TEST(MenuTemplateTest, EveryCommandAppearsOnceAndTheRemovedItemsNotAtAll) {
  const platform::TMenuModel model = MenuTemplate();
  std::vector<std::string> tops;
  for (const TMenuItem& popup : model.popups) tops.push_back(popup.text);
  EXPECT_EQ(tops, (std::vector<std::string>{"ゲーム(&G)", "画面(&D)", "テキスト(&T)", "サウンド(&S)",
                                            "プレイ(&P)", "マウス(&M)", "ヘルプ(&H)"}));
  // A multiset keeps repeated ids, so the count below can exceed one and expose a duplicate; a
  // plain set would hide it.
  std::multiset<int32_t> ids;
  ForEachMenuItem(model.popups, [&](const TMenuItem& item) {
    if (item.separator) {
      EXPECT_TRUE(item.text.empty() && item.id == 0 && item.children.empty());
    } else if (item.id == 0) {
      // An item without an id that is no separator can only be a submenu, so it must have
      // children.
      EXPECT_FALSE(item.children.empty()) << item.text;
    } else {
      ids.insert(item.id);
    }
  });
  for (const int32_t id : ids) EXPECT_EQ(ids.count(id), 1u) << id;
  EXPECT_EQ(ids.count(cmd::kAutoCursor) + ids.count(cmd::kCgModeSelect), 0u);
  // 42402 names a removed item and the load item of slot 1: only the
  // latter exists, once the load pages are built.
  EXPECT_EQ(ids.count(cmd::kSubSound), 0u);
  // Texts as the player reads them, mnemonics and accelerators included.
  for (const auto& [id, text] : std::vector<std::pair<int32_t, std::string>>{
           {cmd::kReturnToTitle, "タイトル画面に戻る(&R)"},
           {cmd::kQuickSave, "クイックセーブ(&Q)\tCtrl+S"},
           {cmd::kResolutionFirst + 1, "102&4x576"},
           {cmd::kUseDirectDraw, "最終転送にDirectDrawを使う(&D) <変更後再起動が必要>"},
           {cmd::kSoundVolumeFirst + 4, "(&1)"},
           {cmd::kMusicVolumeFirst, "(&1)"},
           {cmd::kQuickLoadFirst + 9, "10"},
           {cmd::kAbout, "このアプリケーションについて(&A)"}}) {
    // The assertion stops the test on a missing item, before the next line would dereference null.
    ASSERT_NE(FindItem(model, id), nullptr) << id;
    EXPECT_EQ(FindItem(model, id)->text, text);
  }
  // These two are grayed in the template itself, before any menu bar has worked out its states.
  EXPECT_TRUE(FindItem(model, cmd::kNextStartNote)->grayed);
  EXPECT_TRUE(FindItem(model, cmd::kSkipModeAuto)->grayed);
}

TEST_F(MenuBarTest, DynamicPopupsTakeTheirItemsFromTheSources) {
  // No Update is needed here: building the menu bar in the fixture has already published the
  // finished menu.
  const platform::TMenuModel& model = platform.display.menu;
  const TMenuItem& game = model.popups[0];
  // Found by position, so the caption is checked next, and the page count after it, before the
  // pages are indexed.
  const TMenuItem& load = game.children[3];
  ASSERT_EQ(load.text, "ロード");
  ASSERT_EQ(load.children.size(), 6u);
  EXPECT_EQ(load.children[5].text, "ページ6");
  EXPECT_EQ(load.children[0].children[1].id, cmd::kLoadSlotFirst + 1);  // 42402 is slot 1's load item
  // Six pages of ten slots: item 9 of page index 5 is slot 5 * 10 + 9 = 59.
  EXPECT_EQ(load.children[5].children[9].id, cmd::kLoadSlotFirst + 59);
  EXPECT_EQ(game.children[2].text, "セーブ");

  EXPECT_EQ(FindItem(model, cmd::kLoadSlotFirst + 4)->text, "05: 2026/01/01 00:00:00 - fifth");
  EXPECT_EQ(FindItem(model, cmd::kSaveSlotFirst + 4)->text, "05: 2026/01/01 00:00:00 - fifth");
  // The newest quick save alone carries the accelerator, joined to its caption by a tab; the entry
  // after it shows the bare caption.
  EXPECT_EQ(FindItem(model, cmd::kQuickLoadFirst)->text, "01: 2026/01/02 03:04:05 - newest\tCtrl+L");
  EXPECT_EQ(FindItem(model, cmd::kQuickLoadFirst + 1)->text, "- no data -");
  EXPECT_EQ(FindItem(model, cmd::kCharacterVoiceFirst + 3)->text, "その他");
  EXPECT_EQ(FindItem(model, cmd::kFontFirst + 1)->text, "IPAMincho");
  EXPECT_EQ(FindItem(model, cmd::kCharacterVoiceMenu), nullptr);
  EXPECT_EQ(FindItem(model, cmd::kFontMenu), nullptr);
}

TEST_F(MenuBarTest, EveryItemHasACommand) {
  RegisterAll();
  // The router is called directly and not through Choose, so grayed items are tried as well. Run
  // returning true is the sign that an id has a command.
  ForEachMenuItem(platform.display.menu.popups, [&](const TMenuItem& item) {
    if (item.id != 0 && item.id != cmd::kNextStartNote) {
      EXPECT_TRUE(router.Run(item.id)) << item.id << " " << item.text;
    }
  });
}

TEST_F(MenuBarTest, CommandsSetTheirSettingsAndTheCheckMarksFollow) {
  RegisterAll();
  struct TCase {
    int32_t command;
    std::function<bool(const TSettings&)> holds;
    std::vector<int32_t> checked, unchecked;
  };
  // The rows run in order on the same settings, so some depend on the ones before. 40069 hides the
  // message window, which 40071 must then show again, and the second 40075 undoes the first
  // together with the skip still running. CVList starts with all bits set, so 40221, the entry at
  // index 1, flips bit 1 off and leaves ~2, with its neighbours still checked.
  const std::vector<TCase> cases = {
      {40013, [](const TSettings& s) { return s.FontSpeed == 3; }, {40013}, {40010, 40011, 40012}},
      {42058, [](const TSettings& s) { return s.TextPageSpeed == 0; }, {42058}, {42060}},
      {40206, [](const TSettings& s) { return s.FrameOpacity == 2; }, {40206}, {40204}},
      {40234, [](const TSettings& s) { return s.SoundVolume == 4; }, {40234}, {40230}},
      {40104, [](const TSettings& s) { return s.MusicVolume == 4; }, {40104}, {40106}},
      {40118, [](const TSettings& s) { return s.EffectVolume == 0; }, {40118}, {}},
      {40111, [](const TSettings& s) { return s.VoiceVolume == 2; }, {40111}, {40113}},
      {40133, [](const TSettings& s) { return s.SoundBuffer == 0; }, {40133}, {40135}},
      {40068, [](const TSettings& s) { return s.SkipMode == 1; }, {40068}, {40067}},
      {40212, [](const TSettings& s) { return s.SkipSpeed == 0; }, {40212}, {40057}},
      {40210, [](const TSettings& s) { return s.RightClick == 5; }, {40210}, {40065}},
      {40215, [](const TSettings& s) { return s.MiddleClick == 1; }, {40215}, {40214}},
      {40209, [](const TSettings& s) { return s.WheelDown == 2; }, {40209}, {40208}},
      {40237, [](const TSettings& s) { return s.LeftClick == 2; }, {40237}, {40228}},
      {40221, [](const TSettings& s) { return s.CVList == ~2; }, {40220, 40222}, {40221}},
      {40229, [](const TSettings& s) { return !s.SoundEnable; }, {40005}, {40229}},
      {40130, [](const TSettings& s) { return s.NoWipe; }, {40130}, {}},
      {40195, [](const TSettings& s) { return !s.UseDirectDraw; }, {}, {40195}},
      {40070, [](const TSettings& s) { return s.AutoMode; }, {40070}, {}},
      {42062, [](const TSettings& s) { return s.NoConfirmDialog; }, {42062}, {}},
      // Checked while the message window is hidden.
      {40069, [](const TSettings& s) { return !s.TextWindow; }, {40069}, {}},
      // Skipping shows the message window again.
      {40071, [](const TSettings& s) { return s.Skip && s.TextWindow; }, {40071}, {40069}},
      // Giving up Ctrl-skipping while skipping ends the skip.
      {40075, [](const TSettings& s) { return s.CtrlSkip && s.Skip; }, {40075}, {}},
      {40075, [](const TSettings& s) { return !s.CtrlSkip && !s.Skip; }, {}, {40075, 40071}},
  };
  // The checks do not abort, so one failing row does not hide the rest; the command number in the
  // message names the row.
  for (const TCase& c : cases) {
    Choose(c.command);
    EXPECT_TRUE(c.holds(settings)) << c.command;
    for (const int32_t id : c.checked) EXPECT_TRUE(Checked(id)) << c.command << ": " << id;
    for (const int32_t id : c.unchecked) EXPECT_FALSE(Checked(id)) << c.command << ": " << id;
  }
}

TEST_F(MenuBarTest, FontCommandsRebuildTheSlotsAndCheckTheChoice) {
  RegisterAll();
  Choose(cmd::kFontFirst + 1);
  EXPECT_EQ(settings.FontName, "IPAMincho");
  EXPECT_TRUE(Checked(cmd::kFontFirst + 1));
  EXPECT_FALSE(Checked(cmd::kFontFirst));
  Choose(cmd::kFontWidthBold);
  Choose(cmd::kDecorationNone);
  EXPECT_EQ(settings.FontWidth, 1);
  EXPECT_EQ(settings.FontDecoration, 0);
  // One rebuild each for the font, the width and the decoration. The skip command below must leave
  // the count at 3, since it changes nothing about the fonts.
  EXPECT_EQ(fontRebuilds, 3);
  Choose(cmd::kSkip);
  EXPECT_EQ(fontRebuilds, 3);
}

TEST_F(MenuBarTest, GrayedItemsFollowTheSaveStateAndTheMovie) {
  RegisterAll();
  // Saving is still forbidden, which grays the save items. Loading does not depend on that but on
  // the files: slot 4 and the newest quick save have one, slot 5 and the second quick save do not.
  EXPECT_TRUE(Grayed(cmd::kQuickSave));
  EXPECT_TRUE(Grayed(cmd::kSaveSlotFirst));
  EXPECT_FALSE(Grayed(cmd::kLoadSlotFirst + 4));
  EXPECT_TRUE(Grayed(cmd::kLoadSlotFirst + 5));
  EXPECT_FALSE(Grayed(cmd::kQuickLoadFirst));
  EXPECT_TRUE(Grayed(cmd::kQuickLoadFirst + 1));
  // A grayed item cannot be chosen, not even through its accelerator.
  Choose(cmd::kQuickSave);
  EXPECT_TRUE(saves.calls.empty());

  saves.allowed = true;
  menuBar.Update();
  EXPECT_FALSE(Grayed(cmd::kQuickSave));
  EXPECT_FALSE(Grayed(cmd::kSaveSlotFirst + 59));
  // Index 1 had no file above. Adding it straight to the map shows that choosing the quick save
  // brings the load items up to date as well.
  saves.files[TSaveMenuServices::kQuickBase + 1] = "02: older";
  Choose(cmd::kQuickSave);
  EXPECT_EQ(saves.calls, std::vector<std::string>{"quick save"});
  EXPECT_FALSE(Grayed(cmd::kQuickLoadFirst + 1));  // the captions were read again

  // The fake goes on allowing saves, so the save slot stays available and the graying of loading
  // and capture comes from the movie alone.
  state.moviePlaying = true;
  menuBar.Update();
  EXPECT_TRUE(Grayed(cmd::kLoadSlotFirst + 4));
  EXPECT_TRUE(Grayed(cmd::kQuickLoadFirst));
  EXPECT_TRUE(Grayed(cmd::kCapture));
  EXPECT_FALSE(Grayed(cmd::kSaveSlotFirst));
  state.moviePlaying = false;
  menuBar.Update();
  EXPECT_FALSE(Grayed(cmd::kCapture));
  EXPECT_FALSE(Grayed(cmd::kQuickLoadFirst));
}

TEST_F(MenuBarTest, OnlyASuccessfulLoadRunsTheReloadPreparation) {
  RegisterAll();
  // Without permission to save, the item for slot 7 would stay grayed, Choose would pass over it
  // and "save 7" would be missing from the list.
  saves.allowed = true;
  menuBar.Update();
  Choose(cmd::kLoadSlotFirst + 4);
  Choose(cmd::kQuickLoadFirst);
  saves.loadsSucceed = false;
  Choose(cmd::kLoadSlotFirst + 4);
  Choose(cmd::kQuickLoadFirst);
  Choose(cmd::kSaveSlotFirst + 7);
  Choose(cmd::kCapture);
  // Six choices give eight entries: the two successful loads are each followed by a reload, while
  // the two failed ones, the save and the capture add just their own.
  EXPECT_EQ(saves.calls, (std::vector<std::string>{"load 4", "reload", "quick load 0", "reload", "load 4",
                                                   "quick load 0", "save 7", "capture"}));
}

TEST_F(MenuBarTest, ReturnToTitleAsksUnlessConfirmationsAreOff) {
  RegisterAll();
  platform.dialogs.Answer(kButtonCancel);
  Choose(cmd::kReturnToTitle);
  EXPECT_FALSE(state.restartRequested);
  platform.dialogs.Answer(kButtonOk);
  Choose(cmd::kReturnToTitle);
  EXPECT_TRUE(state.restartRequested);
  EXPECT_EQ(platform.dialogs.shown, (std::vector<int32_t>{kDialogRestart, kDialogRestart}));

  // Cleared by hand so that the last check proves a new request. The dialog count staying at 2
  // shows that nothing was asked this time.
  state.restartRequested = false;
  settings.NoConfirmDialog = true;
  Choose(cmd::kReturnToTitle);
  EXPECT_TRUE(state.restartRequested);
  EXPECT_EQ(platform.dialogs.shown.size(), 2u);
}

TEST_F(MenuBarTest, AboutExitAndTheSaveFolder) {
  RegisterAll();
  Choose(cmd::kAbout);
  EXPECT_EQ(platform.dialogs.shown, std::vector<int32_t>{kDialogAbout});
  Choose(cmd::kOpenSaveFolder);
  // The cast is valid because the fixture's platform is the headless one, whose system records the
  // opened paths in a list the test can read.
  const auto& system = static_cast<platform::THeadlessSystem&>(platform.System());
  EXPECT_EQ(system.opened, std::vector<std::filesystem::path>{dir.path / "user"});
  EXPECT_TRUE(std::filesystem::is_directory(dir.path / "user"));
  Choose(cmd::kExit);
  platform::TEvent event;
  ASSERT_TRUE(platform.events.Poll(event));
  // The exit command does not quit by itself. It posts a Close event, which leaves the question
  // about quitting to the window procedure.
  EXPECT_EQ(event.kind, platform::TEvent::TKind::Close);
}

TEST_F(MenuBarTest, FullScreenKeepsTheSameMenus) {
  // Toggled through modes and not by a command, since this test registers none and the fixture's
  // full-screen handler would do nothing.
  modes.ToggleFullScreen();
  menuBar.Update();
  EXPECT_TRUE(Checked(cmd::kFullScreen));
  EXPECT_EQ(platform.display.menu.popups.size(), menuBar.Model().popups.size());
}

// A window the player resized to a size of its own checks no preset size;
// the filters are checked like any other setting.
TEST_F(MenuBarTest, SizeAndFilterChecks) {
  settings.ScreenResolution = 1;
  menuBar.Update();
  EXPECT_TRUE(Checked(cmd::kResolutionFirst + 1));
  EXPECT_TRUE(Checked(cmd::kScaleFilterFirst));
  // ScreenResolution is still 1 here, yet its check mark has to go, because the window's own size
  // takes precedence over the preset.
  settings.WindowWidth = 1500;
  settings.WindowHeight = 844;
  settings.ScaleFilter = 2;
  menuBar.Update();
  for (int32_t i = 0; i < kResolutionCount; ++i) EXPECT_FALSE(Checked(cmd::kResolutionFirst + i)) << i;
  EXPECT_TRUE(Checked(cmd::kScaleFilterFirst + 2));
  EXPECT_FALSE(Checked(cmd::kScaleFilterFirst));
}

TEST_F(MenuBarTest, TheModelIsPublishedOnlyWhenSomethingChanged) {
  // Emptying the display's copy makes publishing visible: an Update with nothing changed leaves it
  // empty, while the changed setting brings the whole menu back.
  platform.display.menu = {};
  menuBar.Update();
  EXPECT_TRUE(platform.display.menu.popups.empty());
  settings.NoWipe = true;
  menuBar.Update();
  // Has to stop the test on an empty menu, as Checked would otherwise dereference a null item.
  ASSERT_FALSE(platform.display.menu.popups.empty());
  EXPECT_TRUE(Checked(cmd::kNoWipe));
}

}  // namespace
