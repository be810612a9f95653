/*
 * Checks the shared list of open archives behind files::Packs() and the member lookup built on it.
 * The tests write small archives below the program folder, open them through Ensure, and then ask
 * by path for counts, names and offsets. The list is shared state, so the tests also watch its
 * size after a repeated, a failed and a closed open.
 */
#include "files/packlist.h"

#include <gtest/gtest.h>

#include "files/packwriter.h"
#include "filesfixture.h"

namespace {

using PackList = TFilesTest;

TEST_F(PackList, EnsureOpensOnceAndFindsByPathInAnyCase) {
  WritePack("misc/bg.pk", {{"a.sg", "A"}, {"b.sg", "BB"}});
  TPackList& packs = files::Packs();
  EXPECT_EQ(packs.IndexOf("misc/bg.pk"), -1);
  EXPECT_TRUE(packs.Ensure("misc/bg.pk", false));
  EXPECT_TRUE(packs.Ensure("MISC/BG.PK", false));
  EXPECT_EQ(packs.Size(), 1);
  EXPECT_EQ(packs.IndexOf("Misc/Bg.pk"), 0);
  // The second Ensure added no entry, yet the path now has that call's spelling.
  EXPECT_EQ(packs.Get("misc/bg.pk")->Path(), "MISC/BG.PK");
  EXPECT_EQ(packs.Count("misc/bg.pk"), 2);
  EXPECT_STREQ(packs.NameAt("misc/bg.pk", 1), "b.sg");
  EXPECT_EQ(packs.NameAt("misc/bg.pk", 2), nullptr);
  EXPECT_EQ(packs.Count("misc/other.pk"), 0);
  packs.Close("misc/bg.pk");
  EXPECT_EQ(packs.Size(), 0);
}

TEST_F(PackList, FailedOpenIsDiscarded) {
  WriteText(roots.programFolder / "misc/broken.pk", "fPK nonsense");
  EXPECT_FALSE(files::Packs().Ensure("misc/broken.pk", false));
  EXPECT_FALSE(files::Packs().Ensure("misc/absent.pk", false));
  EXPECT_EQ(files::Packs().Size(), 0);
  EXPECT_TRUE(fileErrors.empty());
}

TEST_F(PackList, LocateMemberGivesOffsetAndSize) {
  WritePack("misc/se.pk", {{"click.px", "12345"}});
  // Starts at a value no lookup gives, so that a size left unwritten would show.
  int64_t size = -5;
  const int64_t offset = files::LocateMember("misc/se.pk", "click.px", false, &size);
  ASSERT_GT(offset, 0);
  EXPECT_EQ(size, 5);
  const std::string file = ReadText(roots.programFolder / "misc/se.pk");
  EXPECT_EQ(file.substr(static_cast<size_t>(offset), 5), "12345");
  EXPECT_EQ(files::LocateMember("misc/se.pk", "none.px", false, &size), -1);
  EXPECT_EQ(size, 0);
  EXPECT_EQ(files::LocateMember("misc/none.pk", "click.px", false), -1);
}

TEST_F(PackList, LocateMemberAsksAgainUntilTheUserQuits) {
  WritePack("misc/se.pk", {{"click.px", "1"}});
  answers = {true};  // "OK" once, then "強制的に終了"
  EXPECT_THROW(files::LocateMember("misc/se.pk", "missing.px", true), TFileError);
  // The name is reported once per failed lookup: the first try and the one after "OK".
  EXPECT_EQ(fileErrors, (std::vector<std::string>{"missing.px", "missing.px"}));
  EXPECT_EQ(quitPosts, 1);
}

}  // namespace
