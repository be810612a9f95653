/*
 * Drives a script system over modules held in memory and checks where control ends up. Jump, Call
 * and Return either move the position inside the running module or replace, push and pop whole
 * modules on a stack; other tests cover the fetch history, saving and loading that stack, and the
 * reuse of parsed modules within a story. Instructions here are 4 bytes long, so positions are
 * multiples of 4. After each step the tests read the depth, the position and the collected errors
 * and traces.
 */
#include "script/scriptsystem.h"

#include <gtest/gtest.h>

#include <map>

#include "scriptfixture.h"

namespace {

using scripttest::TModuleBuilder;
using scripttest::TScriptFixture;

// Three modules: start (unique 1), a (unique 2), b (unique 3), each a run of
// RETURN instructions so every position is an instruction.
struct ModuleControl : ::testing::Test, TScriptFixture {
  void SetUp() override {
    TModuleBuilder start(1), a(2), b(3);
    // A module target points into the name pool of the module that uses it. aTarget and
    // missingTarget are therefore valid while start is running, and bTarget while a is.
    aTarget = start.ModuleTarget("a");
    missingTarget = start.ModuleTarget("missing");
    for (int i = 0; i < 8; ++i) start.Op(12);
    bTarget = a.ModuleTarget("b");
    for (int i = 0; i < 4; ++i) a.Op(12);
    b.Op(12);
    Add("start", start);
    Add("a", a);
    Add("b", b);
    // Tracing is on because the return test reads the trace messages.
    ASSERT_TRUE(Start(true));
  }
  uint32_t aTarget = 0, bTarget = 0, missingTarget = 0;
};

TEST_F(ModuleControl, JumpOperandPicksPositionOrModule) {
  // Still a position and not a module target. It is stored as given, although start has just 32
  // bytes of code.
  system.Jump(0xFFFFFF);
  EXPECT_EQ(system.Running()->Position(), 0xFFFFFF);
  system.Jump(static_cast<int32_t>(aTarget));
  // A jump to another module replaces the running one, so the depth stays at 1 and the new module
  // begins at position 0.
  EXPECT_EQ(system.Depth(), 1);
  EXPECT_EQ(system.Running()->Name(), "a");
  EXPECT_EQ(system.Running()->Position(), 0);
  system.Jump(-1);  // no target
  EXPECT_EQ(system.Running()->Name(), "a");
}

TEST_F(ModuleControl, ReturnWithNothingToReturnTo) {
  system.Running()->SetPosition(8);
  // At depth 1 with an empty return stack, Return reports false and leaves both module and
  // position alone.
  EXPECT_FALSE(system.Return());
  EXPECT_EQ(system.Depth(), 1);
  EXPECT_EQ(system.Running()->Position(), 8);
}

TEST_F(ModuleControl, CallAndReturnWithinAndAcrossModules) {
  system.Running()->SetPosition(8);
  // A return position of -1 stands for the current one, here 8, which the last Return of this test
  // brings back.
  system.Call(4, -1);
  EXPECT_EQ(system.Running()->Position(), 4);
  system.Call(static_cast<int32_t>(aTarget), 20);
  ASSERT_EQ(system.Depth(), 2);
  // A call across modules sets the caller's own position to the return position and does not use
  // its return stack, so the 8 pushed before stays there for the second Return.
  EXPECT_EQ(system.Module(0)->Position(), 20);
  EXPECT_TRUE(system.Return());  // module a returns to start
  EXPECT_EQ(system.Depth(), 1);
  EXPECT_EQ(system.Running()->Position(), 20);
  EXPECT_TRUE(system.Return());  // then the call within start
  EXPECT_EQ(system.Running()->Position(), 8);
  EXPECT_EQ(traces.back(), "RETURN によって \"start\" に制御が戻ります");
}

TEST_F(ModuleControl, ReturnFromASystemCallPopsAndReportsNothingReturned) {
  ASSERT_TRUE(system.SystemCall("a", true));
  // False here means that control goes back to the system; the module has been popped all the
  // same.
  EXPECT_FALSE(system.Return());
  EXPECT_EQ(system.Depth(), 1);
  EXPECT_EQ(system.Running()->Name(), "start");
}

TEST_F(ModuleControl, The257thNestedCallDoesNotMove) {
  // The return stack holds 256 entries. One more call is dropped without an error: the position
  // stays at 12 instead of moving to 4.
  for (int i = 0; i < 256; ++i) system.Call(4, 8);
  EXPECT_EQ(system.Running()->ReturnTop(), 256);
  system.Running()->SetPosition(12);
  system.Call(4, 8);
  EXPECT_EQ(system.Running()->Position(), 12);
  EXPECT_EQ(system.Running()->ReturnTop(), 256);
  EXPECT_TRUE(errors.empty());
}

TEST_F(ModuleControl, CrossModuleCallFailures) {
  system.Call(static_cast<int32_t>(missingTarget), 8);
  EXPECT_EQ(system.Depth(), 1);
  // A failed call does not apply the return position: it stays 0, not 8.
  EXPECT_EQ(system.Running()->Position(), 0);
  EXPECT_EQ(errors.back(), "\"missing\" というモジュールは存在しないので Call できません");
  // Three pushes on top of start reach the limit of four modules, so the next one is refused and
  // the stack stays as it is.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(system.PushModule("b", false));
  EXPECT_FALSE(system.PushModule("b", false));
  EXPECT_EQ(system.Depth(), 4);
  EXPECT_EQ(errors.back(), "ファイル単位の call のネストが深すぎです");
}

TEST_F(ModuleControl, JumpToAMissingModuleAtDepthOneLeavesNothingToFetch) {
  system.Jump(static_cast<int32_t>(missingTarget));
  // Unlike a failed Call, a failed Jump has already given up the running module, which leaves the
  // stack empty.
  EXPECT_EQ(system.Depth(), 0);
  EXPECT_EQ(errors.back(), "\"missing\" というモジュールは存在しないので Jump できません");
  script::TInstruction instruction;
  EXPECT_FALSE(system.Fetch(instruction));
  // With no module at all Return gives true, unlike the false at depth 1.
  EXPECT_TRUE(system.Return());
  EXPECT_EQ(system.Local(0), nullptr);
}

TEST_F(ModuleControl, CrossModuleJumpWhileCalledWarnsAndReplacesTheTop) {
  system.Call(static_cast<int32_t>(aTarget), -1);
  // bTarget resolves because a is running and its name pool holds "b". The jump replaces a, while
  // start stays below as the caller.
  system.Jump(static_cast<int32_t>(bTarget));
  ASSERT_EQ(system.Depth(), 2);
  EXPECT_EQ(system.Running()->Name(), "b");
  EXPECT_EQ(system.Module(0)->Name(), "start");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("\"a\" が CALL で呼ばれたまま"), std::string::npos);
}

TEST_F(ModuleControl, FetchPeekAndRewind) {
  script::TInstruction instruction;
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(system.Fetch(instruction));
  EXPECT_EQ(system.Running()->Position(), 20);
  EXPECT_EQ(system.Running()->Recent()[0], 16);
  // The five fetches read offsets 0 to 16. Rewind(n) goes back to the n-th latest fetched offset
  // and drops n entries: Rewind(1) lands on 16, then Rewind(3) counts 12, 8, 4 and lands on 4.
  system.Rewind(1);
  EXPECT_EQ(system.Running()->Position(), 16);
  EXPECT_EQ(system.Running()->Recent()[0], 12);
  system.Rewind(3);  // two further back: 12 was dropped, 8 and 4 remain
  EXPECT_EQ(system.Running()->Position(), 4);
  EXPECT_EQ(system.Running()->Recent()[0], 0);
  const uint16_t skip[] = {12};
  // Opcode 12 is to be skipped and the module holds nothing else, so no instruction is found. The
  // next Peek still reads offset 4, so the search did not move the position.
  EXPECT_FALSE(system.Peek(instruction, skip));
  ASSERT_TRUE(system.Peek(instruction));
  EXPECT_EQ(instruction.offset, 4);
}

TEST_F(ModuleControl, ADepthThreeSaveRestoresFreshModules) {
  system.Running()->SetPosition(8);
  *system.Local(3) = 1.5f;
  system.Call(static_cast<int32_t>(aTarget), -1);
  system.Running()->SetPosition(4);
  // Pushes 12 on a's own return stack, so that the saved record has a non-empty one to restore.
  system.Call(0, 12);
  *system.Local(255) = 2.5f;
  ASSERT_TRUE(system.PushModule("b", true));
  ASSERT_EQ(system.Depth(), 3);
  const int32_t size = system.SavedSize();
  // Four bytes, then for each module its name plus one byte and 2061 fixed bytes: 4 + 2067 + 2063
  // + 2063 = 6197.
  EXPECT_EQ(size, 4 + (6 + 2061) + (2 + 2061) + (2 + 2061));
  std::vector<uint8_t> record(static_cast<size_t>(size));
  EXPECT_EQ(system.SaveTo(record.data()), size);

  TScriptFixture fresh;
  // Loading looks the modules up by name, so the fresh system needs the same module files.
  fresh.source = source;
  ASSERT_TRUE(fresh.Start());
  ASSERT_EQ(fresh.system.LoadFrom({}, record.data(), size), size);
  ASSERT_EQ(fresh.system.Depth(), 3);
  EXPECT_EQ(fresh.system.Module(0)->Position(), 8);
  EXPECT_EQ(*fresh.system.Module(0)->Local(3), 1.5f);
  EXPECT_EQ(fresh.system.Module(1)->Position(), 0);
  EXPECT_EQ(fresh.system.Module(1)->ReturnTop(), 1);
  EXPECT_EQ(*fresh.system.Module(1)->Local(255), 2.5f);
  EXPECT_TRUE(fresh.system.Module(2)->EnteredBySystem());
  EXPECT_FALSE(fresh.system.Module(2)->Image().code.empty());  // code comes from the module file
  EXPECT_FALSE(fresh.system.Return());                         // b was entered by the system
  EXPECT_TRUE(fresh.system.Return());                          // then a's own return stack
  EXPECT_EQ(fresh.system.Module(1)->Position(), 12);
}

TEST_F(ModuleControl, ASaveNamingAMissingModuleIsRefusedAndKeepsTheGame) {
  ASSERT_TRUE(system.PushModule("b", false));
  std::vector<uint8_t> record(static_cast<size_t>(system.SavedSize()));
  system.SaveTo(record.data());
  source.Remove("b.ocb");
  // Begins a new story, so that the b parsed earlier cannot stand in for the removed file.
  system.Reset();
  ASSERT_TRUE(Start());
  // Marks the running game; after the refused load the depth and this position must be unchanged.
  system.Running()->SetPosition(4);
  EXPECT_EQ(system.LoadFrom({}, record.data(), static_cast<int32_t>(record.size())), -1);
  EXPECT_EQ(system.Depth(), 1);
  EXPECT_EQ(system.Running()->Position(), 4);
  // A record cut anywhere is refused too.
  for (int32_t cut = 0; cut + 1 < static_cast<int32_t>(record.size()); cut += 97) {
    EXPECT_EQ(system.LoadFrom({}, record.data(), cut), -1);
  }
}

// Counts the file images it hands out.
struct TCountingSource : script::TMemoryModuleSource {
  // Counts before looking, so that lookups of missing modules are counted too. The key is the name
  // as asked for, without an extension.
  std::optional<script::TBytes> Find(const qelib::TString& name) override {
    ++finds[name];
    return TMemoryModuleSource::Find(name);
  }
  std::map<qelib::TString, int> finds;
};

// A module called in a loop is read and parsed once per story, and a module
// changed between stories is read again.
TEST(ModuleCache, ModulesAreReadOncePerStory) {
  TCountingSource source;
  script::TScriptDiagnostics diagnostics;
  script::TScriptSystem system{source, diagnostics};
  // Unique number 7 tells the replaced module a from the first one, which has 2.
  TModuleBuilder start(1), a(2), changed(7);
  const int32_t aTarget = static_cast<int32_t>(start.ModuleTarget("a"));
  const int32_t missingTarget = static_cast<int32_t>(start.ModuleTarget("missing"));
  start.Op(12);
  a.Op(12);
  changed.Op(12);
  source.Add("start.ocb", start.Build());
  source.Add("a.ocb", a.Build());
  ASSERT_TRUE(system.Start({}));
  for (int i = 0; i < 100; ++i) {
    system.Call(aTarget, 0);
    ASSERT_TRUE(system.Return());
    // The failed lookup must be remembered as well: 100 calls, one Find.
    system.Call(missingTarget, 0);
  }
  EXPECT_EQ(source.finds["a"], 1);
  EXPECT_EQ(source.finds["missing"], 1);

  source.Remove("a.ocb");
  source.Add("a.ocb", changed.Build());
  ASSERT_TRUE(system.Start({}));
  system.Call(aTarget, 0);
  EXPECT_EQ(system.Running()->Unique(), 7u);
  // One lookup for each of the two stories.
  EXPECT_EQ(source.finds["a"], 2);
}

TEST(ScriptSystemStart, TracesOnlyWhenTracing) {
  for (const bool trace : {false, true}) {
    TScriptFixture fixture;
    TModuleBuilder start;
    start.Op(12);
    fixture.Add("start", start);
    ASSERT_TRUE(fixture.Start(trace));
    // Target offset 0 in a module without names. The error is expected with and without tracing.
    fixture.system.Call(static_cast<int32_t>(script::kModuleTargetBase), -1);  // an empty name: missing
    EXPECT_EQ(fixture.errors.size(), 1u);
    if (trace) {
      ASSERT_EQ(fixture.traces.size(), 2u);
      EXPECT_EQ(fixture.traces[0], "最初のファイルとして \"start\" に制御が移ります");
    } else {
      EXPECT_TRUE(fixture.traces.empty());
    }
  }
}

TEST(ScriptSystemStart, MissingStartModuleFails) {
  TScriptFixture fixture;
  EXPECT_FALSE(fixture.Start());
  EXPECT_EQ(fixture.errors.back(), "\"start\" が見つからないのでスクリプトシステムを開始できません");
}

TEST(ScriptSystemQueries, PlainTextComesFromTheNewestModuleWithAMessage) {
  TScriptFixture fixture;
  TModuleBuilder start(1), a(2);
  start.Op(12);
  const uint32_t hello = start.AddText({0x4800, 0x6900});
  a.Op(12);
  fixture.Add("start", start);
  fixture.Add("a", a);
  ASSERT_TRUE(fixture.Start());
  // The message belongs to start, the running module. Once a is pushed without one, PlainText has
  // to look further down the stack.
  fixture.system.SetCurrentMessage(static_cast<int32_t>(hello));
  ASSERT_TRUE(fixture.system.PushModule("a", false));
  EXPECT_EQ(fixture.system.PlainText(), "Hi");
  EXPECT_EQ(fixture.system.MessageAddress(0), std::nullopt);
}

}  // namespace
