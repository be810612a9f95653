// Saved games of a running story, in-process over a small module in memory
// and a user data folder of the test's own.
#include "game/savesystem.h"

#include <gtest/gtest.h>

#include "qelib/codepage.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <tuple>

#include "../script/modulebuilder.h"
#include "files/files.h"
#include "game/capture.h"
#include "game/game.h"
#include "platform/filewrite.h"
#include "save/slotfile.h"
#include "script/opcodetable.h"
#include "support/tempdir.h"

namespace {

using scripttest::F;
using scripttest::TModuleBuilder;
namespace fs = std::filesystem;

constexpr uint32_t kCounter = script::VariableRef("GLO", 1);
constexpr uint32_t kUnlock = script::VariableRef("STA", 3);

// A story that sets a flag, shows a message (the save point comes before
// it), changes the flag and waits there.
struct TScene {
  TScene() {
    start.Op(script::op::kSet, {kCounter, script::kAssignSet, F(1.0f)});
    const uint32_t text = start.AddText({0x4183, 0x4383});  // "アイ", lead bytes low
    start.Op(script::op::kCurrentMessage, {text});
    messageAt = start.Op(script::op::kMessage, {0, text});
    start.Op(script::op::kSet, {kCounter, script::kAssignSet, F(2.0f)});
    start.Op(script::op::kWait, {F(100.0f)});
    start.Messages({static_cast<uint32_t>(messageAt)});
  }
  TModuleBuilder start;
  int32_t messageAt = 0;
};

class TSaveFolder : public testing::Test {
protected:
  void SetUp() override {
    folder = dir.path;  // a folder of its own, so parallel runs never share one
    files::TFileRoots roots;
    roots.programFolder = folder / "program";
    roots.userDataFolder = folder / "user";
    fs::create_directories(roots.programFolder);
    files::Initialise(roots, {});
  }
  void TearDown() override { files::Release(); }

  fs::path SlotPath(int32_t slot) const {
    return folder / "user" / "savedata" / SlotFileName(slot).substr(9);
  }
  std::vector<uint8_t> Bytes(const fs::path& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const fs::path& file, const std::vector<uint8_t>& bytes) const {
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  testsupport::TTempDir dir;
  fs::path folder;
};

struct TStory {
  TStory() : game(Services()) {
    EXPECT_TRUE(game.Boot());
    EXPECT_TRUE(game.Start());
  }
  TGameServices Services() {
    TGameServices services{settings, input, random};
    auto modules = std::make_unique<script::TMemoryModuleSource>();
    modules->Add("start.ocb", scene.start.Build());
    services.modules = std::move(modules);
    services.diagnostics = [this](script::TDiagnosticLevel, const std::string& text) {
      reports += text + "\n";
    };
    return services;
  }
  void Frames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      bool menusChanged = false;
      bool noPacing = false;
      game.Step(menusChanged, noPacing);
    }
  }
  // The dump without the list of slot files, which saving changes.
  std::string State() {
    std::string dump = game.Dump();
    for (size_t at; (at = dump.find("\nslot ")) != std::string::npos;)
      dump.erase(at + 1, dump.find('\n', at + 1) - at);
    return dump;
  }
  float& Counter() { return *game.Scripts().variables.Resolve(kCounter); }
  TSaveSystem& Saves() { return game.Saves(); }

  TScene scene;
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  std::string reports;
  TGame game;
};

// A save made while the message shows holds the state of the moment it
// began: loaded, the story stands at the message again with the flag as it
// was, and plays on to the same dump.
TEST_F(TSaveFolder, ASaveAtAMessageLoadsBackToItsStart) {
  TStory story;
  story.Frames(2);
  ASSERT_TRUE(story.Saves().SaveAllowed());
  const std::string played = story.State();
  ASSERT_TRUE(story.Saves().SaveSlot(4, 0, false));
  ASSERT_TRUE(fs::exists(SlotPath(4)));

  story.Counter() = 99.0f;
  ASSERT_TRUE(story.Saves().LoadAndResume(4));
  EXPECT_EQ(story.Counter(), 1.0f);
  EXPECT_EQ(story.game.Scripts().system.Running()->Position(), story.scene.messageAt);
  EXPECT_EQ(story.game.Scripts().interpreter.State().waitState, script::kWaitResume);
  story.Frames(2);
  // The message shows again, now read: the read-state set is not part of a save.
  std::string replayed = played;
  replayed.replace(replayed.find(" read=0 "), 8, " read=1 ");
  EXPECT_EQ(story.State(), replayed);
}

TEST_F(TSaveFolder, ElevenQuickSavesKeepTheNewestTen) {
  TStory story;
  story.Frames(1);
  for (int i = 0; i < 11; ++i) {
    story.Counter() = static_cast<float>(i);
    story.Saves().TakeSavePoint();
    ASSERT_TRUE(story.Saves().QuickSave()) << i;
  }
  for (int32_t slot = kQuickSlotFirst; slot < kQuickSlotFirst + kQuickSlotCount; ++slot)
    EXPECT_TRUE(fs::exists(SlotPath(slot))) << slot;
  EXPECT_FALSE(fs::exists(SlotPath(kQuickSlotFirst + kQuickSlotCount)));
  EXPECT_FALSE(fs::exists(folder / "user" / "savedata" / "SAVEDATA.NEW"));
  EXPECT_TRUE(story.Saves().AnyQuickSave());

  ASSERT_TRUE(story.Saves().QuickLoad(0));
  EXPECT_EQ(story.Counter(), 10.0f);
  ASSERT_TRUE(story.Saves().QuickLoad(9));
  EXPECT_EQ(story.Counter(), 1.0f);  // the first of the eleven is gone
}

// A quick save whose file cannot be written leaves all ten files as they
// were; the save is refused and the game goes on.
TEST_F(TSaveFolder, AFailedQuickSaveKeepsEveryFile) {
  TStory story;
  story.Frames(1);
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(story.Saves().QuickSave());
  std::vector<std::vector<uint8_t>> before;
  for (int32_t i = 0; i < kQuickSlotCount; ++i) before.push_back(Bytes(SlotPath(kQuickSlotFirst + i)));
  fs::create_directories(folder / "user" / "savedata" / "SAVEDATA.NEW");  // the staging write fails
  EXPECT_FALSE(story.Saves().QuickSave());
  for (int32_t i = 0; i < kQuickSlotCount; ++i)
    EXPECT_EQ(Bytes(SlotPath(kQuickSlotFirst + i)), before[size_t(i)]) << i;
}

// Damaged files are refused whole and the running game is left exactly as
// it was.
TEST_F(TSaveFolder, ADamagedSlotIsRefusedAndTheGameUnchanged) {
  TStory story;
  story.Frames(2);
  ASSERT_TRUE(story.Saves().SaveSlot(0, 0, false));
  const std::vector<uint8_t> good = Bytes(SlotPath(0));
  story.Counter() = 42.0f;
  const std::string running = story.State();

  struct TDamage {
    const char* what;
    std::function<void(std::vector<uint8_t>&)> apply;
  };
  const std::vector<TDamage> damages = {
      {"cut in the header", [](auto& b) { b.resize(50); }},
      {"cut in the thumbnail", [](auto& b) { b.resize(120); }},
      {"cut in the state", [](auto& b) { b.resize(b.size() - 40); }},
      {"thumbnail size past the end", [](auto& b) { b[83] = 0x7F; }},
      {"bit flipped in the state", [](auto& b) { b[b.size() - 100] ^= 0x10; }},
      {"bit flipped in the key", [&](auto& b) { b[84 + qelib::ReadU32(&b[80])] ^= 0x01; }},
      {"oversized", [](auto& b) { b.resize(b.size() + save::kStateBufferSize, 0xA5); }},
  };
  for (const TDamage& damage : damages) {
    std::vector<uint8_t> bytes = good;
    damage.apply(bytes);
    Write(SlotPath(0), bytes);
    EXPECT_FALSE(story.Saves().LoadAndResume(0)) << damage.what;
    EXPECT_EQ(story.State(), running) << damage.what;
  }
  EXPECT_NE(story.reports.find("damaged"), std::string::npos);
}

// An object that refuses its record part way through a load (here: the
// script module the save names no longer exists) is rolled back with
// everything applied before it.
TEST_F(TSaveFolder, ALoadRefusedPartWayRollsBack) {
  TStory story;
  // The page is typed out first: a rolled-back page shows whole.
  story.Frames(8);
  story.game.Scripts().history.Clear();
  ASSERT_TRUE(story.Saves().SaveSlot(1, 0, false));
  // Re-save with the running module renamed in the image: "sSCR" is refused,
  // after "GMFL" and "RDLS" were applied.
  save::TSlotFile file;
  std::vector<uint8_t> bytes = Bytes(SlotPath(1));
  ASSERT_TRUE(save::ReadSlotFile(bytes.data(), bytes.size(), file));
  const auto name = std::search(file.state.begin(), file.state.end(), "start", "start" + 5);
  ASSERT_NE(name, file.state.end());
  *name = 'x';
  Write(SlotPath(1), save::WriteSlotFile(file, story.random));

  story.Counter() = 42.0f;
  const std::string running = story.State();
  EXPECT_FALSE(story.Saves().LoadSlot(1, nullptr));
  EXPECT_EQ(story.Counter(), 42.0f);
  EXPECT_EQ(story.State(), running);
}

TEST_F(TSaveFolder, AStateTooLargeForASaveIsRefusedLoudly) {
  TStory story;
  story.Frames(2);
  ASSERT_TRUE(story.Saves().SaveAllowed());
  TPushObject& push = story.game.PushStack();
  while (push.SavedSize() <= save::kStateBufferSize) push.Push(story.game.Scripts().system);
  story.Saves().TakeSavePoint();
  EXPECT_FALSE(story.Saves().SaveAllowed());
  EXPECT_FALSE(story.Saves().SaveSlot(2, 0, true));
  EXPECT_FALSE(fs::exists(SlotPath(2)));
  EXPECT_NE(story.reports.find("more than a save holds"), std::string::npos) << story.reports;

  while (push.Count() > 0) push.Pop();
  story.Saves().TakeSavePoint();
  EXPECT_TRUE(story.Saves().SaveSlot(2, 0, true));
}

// What was read and the global unlocks go from one run to the next through
// the global file; the story's own flags do not.
TEST_F(TSaveFolder, TheGlobalFileCarriesReadStateAcrossRuns) {
  std::vector<int32_t> record;
  {
    TStory first;
    record.assign(size_t(first.game.Scripts().readState.FieldCount()), 0);
    record[0] = 1;
    ASSERT_TRUE(first.game.Scripts().readState.AddValues(record.data()));
    *first.game.Scripts().variables.Resolve(kUnlock) = 5.0f;
    first.Counter() = 3.0f;
    first.game.End();
  }
  TStory second;
  EXPECT_TRUE(second.game.Scripts().readState.ContainsValues(record.data()));
  EXPECT_EQ(*second.game.Scripts().variables.Resolve(kUnlock), 5.0f);
  EXPECT_EQ(second.Counter(), 0.0f);

  // A damaged global file is not read, and reported.
  const fs::path global = folder / "user" / "savedata" / "SAVEDATA.G";
  std::vector<uint8_t> bytes = Bytes(global);
  bytes[bytes.size() / 2] ^= 0x40;
  Write(global, bytes);
  TStory third;
  EXPECT_EQ(*third.game.Scripts().variables.Resolve(kUnlock), 0.0f);
  EXPECT_NE(third.reports.find("global save file is damaged"), std::string::npos);
}

TEST_F(TSaveFolder, CaptionsInTheirFourForms) {
  TStory story;
  story.Frames(2);
  bool exists = true;
  EXPECT_EQ(story.Saves().SlotCaption(0, 4, exists, true, true), "05: - no data -");
  EXPECT_FALSE(exists);
  EXPECT_EQ(story.Saves().SlotCaption(0, 4, exists, false, true), "- no data -");

  ASSERT_TRUE(story.Saves().SaveSlot(4, 0, false));
  const std::string caption = "\x83\x41\x83\x43";  // the message's text
  EXPECT_EQ(story.Saves().SlotCaption(0, 4, exists, false, false), caption);
  EXPECT_TRUE(exists);
  EXPECT_EQ(story.Saves().SlotCaption(0, 4, exists, true, false), "05: " + caption);
  const std::string dated = story.Saves().SlotCaption(0, 4, exists, true, true);
  EXPECT_EQ(dated.size(), std::string("05: 2026/01/01 00:00:00 - ").size() + caption.size()) << dated;
  EXPECT_EQ(dated.substr(dated.size() - caption.size() - 3), " - " + caption);
  EXPECT_EQ(story.Saves().SlotCaption(0, 4, exists, false, true).substr(4, 1), "/");

  TBitmap thumbnail;
  story.Saves().SlotCaption(0, 4, exists, false, false, &thumbnail);
  EXPECT_EQ(thumbnail.Width(), save::kThumbnailWidth);
  EXPECT_EQ(thumbnail.Height(), save::kThumbnailHeight);

  EXPECT_NE(story.game.Dump().find("slot 4 caption=アイ"), std::string::npos) << story.game.Dump();
  EXPECT_TRUE(story.Saves().DeleteSlot(4));
  EXPECT_FALSE(fs::exists(SlotPath(4)));
}

TEST_F(TSaveFolder, CapturesTakeTheLowestFreeNumber) {
  const fs::path captures = files::CaptureFolder();
  EXPECT_EQ(NextCaptureFile("png"), captures / "capt0000.png");
  Write(captures / "capt0000.png", {1});
  Write(captures / "capt0001.png", {1});
  EXPECT_EQ(NextCaptureFile("png"), captures / "capt0002.png");
  EXPECT_EQ(NextCaptureFile("bmp"), captures / "capt0000.bmp");

  const uint32_t picture[6] = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0xFFFFFF};
  ASSERT_TRUE(WritePngCapture(picture, 2, 2, 3));
  TBitmap written;
  const std::vector<uint8_t> png = Bytes(captures / "capt0002.png");
  ASSERT_TRUE(written.DecodePng(png.data(), png.size()));
  EXPECT_EQ(written.Width(), 2);
  EXPECT_EQ(qelib::ReadU32(written.Pixels() + 8), 0xFFA0B0C0u);  // second row, first pixel
}

// Every write path meets each failure of the disk in turn: the disk full at
// each write call, each flush failing, each rename failing, a read-only
// folder. No earlier file is lost or damaged (a quick save's rotation may drop
// the oldest, as a successful one does), no temporary is left behind, the
// player is told once, and the game goes on: the same write succeeds once the
// disk is well again.
TEST_F(TSaveFolder, EveryWritePathSurvivesEveryFailureOfTheDisk) {
  using platform::TWriteCall;
  struct TPath {
    const char* name;
    int32_t priming;     // writes made before the faulty one
    const char* target;  // the file a write that reports success replaces
    std::function<bool(TStory&, TSettings&)> write;
  };
  const uint32_t pixel = 0x102030;
  const TPath paths[] = {
      {"slot save", 1, "savedata/SAVEDATA.005",
       [](TStory& s, TSettings&) { return s.Saves().SaveSlot(4, 0, false); }},
      {"quick save", kQuickSlotCount, "savedata/SAVEDATA.101",
       [](TStory& s, TSettings&) { return s.Saves().QuickSave(); }},
      {"global data at the run's end", 1, "",
       [](TStory& s, TSettings&) {
         s.game.End();
         return true;
       }},
      {"settings", 1, "menu.inf",
       [](TStory&, TSettings& settings) {
         settings.FontSpeed ^= 1;
         return settings.Save();
       }},
      {"capture", 1, "", [&pixel](TStory&, TSettings&) { return WritePngCapture(&pixel, 1, 1, 1); }},
  };
  struct TFault {
    TWriteCall call;
    int error;
    int nth;  // 0: every call of the kind
  };
  const fs::path user = folder / "user";
  files::TFileRoots roots;
  roots.programFolder = folder / "program";
  roots.userDataFolder = user;
  int32_t tells = 0;
  files::TFileHooks hooks;
  hooks.writeError = [&tells](const std::string&) { ++tells; };
  const auto contents = [&user, this] {
    std::map<std::string, std::vector<uint8_t>> found;
    for (const auto& entry : fs::recursive_directory_iterator(user))
      if (entry.is_regular_file()) found[fs::relative(entry.path(), user).string()] = Bytes(entry.path());
    return found;
  };

  for (const TPath& path : paths) {
    // The calls of one write of the path, by kind.
    std::map<TWriteCall, int> calls;
    const auto runCase = [&](const std::vector<TFault>& faults, const std::string& label) {
      SCOPED_TRACE(std::string(path.name) + ": " + label);
      files::Release();
      fs::remove_all(user);
      files::Initialise(roots, hooks);
      TStory story;
      story.Frames(2);
      TSettings settings(user / "menu.inf");
      for (int32_t i = 1; i < path.priming; ++i) ASSERT_TRUE(path.write(story, settings));
      calls.clear();
      platform::SetWriteFault([&calls](TWriteCall call) { return ++calls[call], 0; });
      ASSERT_TRUE(path.write(story, settings));
      platform::SetWriteFault(nullptr);
      if (faults.empty()) return;
      const auto before = contents();
      const std::vector<uint8_t> oldest = Bytes(SlotPath(kQuickSlotFirst + kQuickSlotCount - 1));

      std::map<TWriteCall, int> seen;
      platform::SetWriteFault([&](TWriteCall call) {
        ++seen[call];
        for (const TFault& fault : faults)
          if (fault.call == call && (fault.nth == 0 || fault.nth == seen[call])) return fault.error;
        return 0;
      });
      tells = 0;
      testing::internal::CaptureStderr();
      const bool written = path.write(story, settings);
      const std::string printed = testing::internal::GetCapturedStderr();
      platform::SetWriteFault(nullptr);

      EXPECT_EQ(tells + std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
      const auto after = contents();
      for (const auto& [name, bytes] : after) EXPECT_EQ(name.find(".tmp"), std::string::npos) << name;
      EXPECT_FALSE(after.count("savedata/SAVEDATA.NEW"));
      // The global file is written before a slot, so a slot that fails may
      // leave a newer, whole global file behind.
      const auto global = after.find("savedata/SAVEDATA.G");
      const bool newerGlobal = global != after.end() && before.count(global->first) &&
                               before.at(global->first) != global->second &&
                               save::ReadGlobalFile(global->second.data(), global->second.size());
      for (const auto& [name, bytes] : before) {
        if ((written && name == path.target) || bytes == oldest || (newerGlobal && name == global->first))
          continue;
        const bool kept =
            std::any_of(after.begin(), after.end(), [&](const auto& file) { return file.second == bytes; });
        EXPECT_TRUE(kept) << name << " was lost";
      }
      tells = 0;
      EXPECT_TRUE(path.write(story, settings));
      EXPECT_EQ(tells, 0);
    };
    runCase({}, "counting");
    const std::map<TWriteCall, int> clean = calls;
    for (const auto& [call, error, label] :
         {std::tuple{TWriteCall::Write, ENOSPC, "disk full at write "},
          std::tuple{TWriteCall::Sync, EIO, "flush failing at call "},
          std::tuple{TWriteCall::Rename, EIO, "rename failing at call "}}) {
      const auto count = clean.find(call);
      ASSERT_NE(count, clean.end()) << path.name;
      for (int nth = 1; nth <= count->second; ++nth)
        runCase({{call, error, nth}}, label + std::to_string(nth));
    }
    runCase({{TWriteCall::Create, EROFS, 0}, {TWriteCall::Rename, EROFS, 0}}, "read-only folder");
  }
}

}  // namespace

namespace {

// The demo's saving scene: a quick save on its first page, loaded from its
// third, brings the first page back with its number.
TEST_F(TSaveFolder, TheDemoSceneQuickSavesAndLoads) {
  files::TFileRoots roots;
  roots.programFolder = ORV_BINARY_DIR "/demo";
  roots.userDataFolder = folder / "user";
  files::Initialise(roots, {});
  TSettings settings;
  TInputState input;
  qelib::TRandom random;
  TGame game(TGameServices{settings, input, random});
  ASSERT_TRUE(game.Boot());
  ASSERT_TRUE(game.Start());
  const auto advance = [&](int clicks) {
    for (int frame = 0; frame < 2 * clicks; ++frame) {
      input.ClearEvents();
      // Enter with the down key: it advances a page and takes the first row of a choice.
      input.leftPressed = input.leftByKey = input.downPressed = frame % 2 == 0 ? 1 : 0;
      bool menusChanged = false;
      bool noPacing = false;
      game.Step(menusChanged, noPacing);
    }
  };
  const uint32_t page = script::VariableRef("GLO", 2);
  // The demo opens at its title, whose start button begins the story.
  input.mouseX = 100;
  input.mouseY = 670;
  advance(2);
  input.mouseX = input.mouseY = 0;
  // Click through the scenes before it until the saving scene shows its first page.
  for (int clicks = 0; clicks < 200 && *game.Scripts().variables.Resolve(page) == 0.0f; ++clicks) advance(1);
  ASSERT_EQ(*game.Scripts().variables.Resolve(page), 1.0f);
  ASSERT_TRUE(game.Saves().QuickSave());
  for (int clicks = 0; clicks < 20 && *game.Scripts().variables.Resolve(page) != 3.0f; ++clicks) advance(1);
  ASSERT_EQ(*game.Scripts().variables.Resolve(page), 3.0f);
  ASSERT_TRUE(game.Saves().QuickLoad(0));
  EXPECT_EQ(*game.Scripts().variables.Resolve(page), 1.0f);
  EXPECT_EQ(game.Scripts().system.Depth(), 2);
  EXPECT_EQ(game.Saves().Caption(),
            qelib::Utf8ToCp932("一ページ目。下のバーの「SAVE」で、好きな枠にセーブしてみよう。"));
  for (int clicks = 0; clicks < 20 && *game.Scripts().variables.Resolve(page) == 1.0f; ++clicks) advance(1);
  EXPECT_EQ(*game.Scripts().variables.Resolve(page), 2.0f);
}

}  // namespace
