// Reading, writing and listing through the file layer, with its dialogs.
#include <gtest/gtest.h>

#include "files/packwriter.h"
#include "filesfixture.h"

namespace {

namespace fs = std::filesystem;

class FileIo : public TFilesTest {
protected:
  // Hides the fixture's function of the same name, so the call inside has to be qualified to reach
  // it. The keys come from a fixed seed, which makes each run build the same archives.
  void WritePack(const std::string& relative,
                 const std::vector<std::pair<std::string, std::string>>& members) {
    TPackOptions options;
    KeysFromSeed(3, options);
    TFilesTest::WritePack(relative, members, options);
  }
  // Only the member name is converted to code page 932; the archive path is passed on as it
  // stands. A read that yields nothing comes back as "<null>".
  std::string Member(const std::string& archive, const std::string& member, bool retry = false) {
    return Text(files::ReadMember(archive, qelib::Utf8ToCp932(member), retry));
  }
};

TEST_F(FileIo, ReadMemberFromBothVariants) {
  WritePack("misc/script.pk", {{"start.ocb", "start"}, {"章/一.ocb", "chapter one"}});
  EXPECT_EQ(Member("misc/script.pk", "start.ocb"), "start");
  EXPECT_EQ(Member("misc/script.pk", "章/一.ocb"), "chapter one");
  // A missing member and a missing archive look the same to the caller. With retry off, neither
  // opens a dialog.
  EXPECT_EQ(Member("misc/script.pk", "none.ocb"), "<null>");
  EXPECT_EQ(Member("misc/none.pk", "start.ocb"), "<null>");
  EXPECT_TRUE(fileErrors.empty());
}

TEST_F(FileIo, PatchFileReplacesAMember) {
  WritePack("misc/script.pk", {{"start.ocb", "original"}, {"other.ocb", "other"}});
  // The patch folder for an archive is its path without the extension: member start.ocb of
  // misc/script.pk is looked up as patch/misc/script/start.ocb.
  WriteText(roots.programFolder / "patch/misc/script/start.ocb", "patched");
  EXPECT_EQ(Member("misc/script.pk", "start.ocb"), "patched");
  EXPECT_EQ(Member("misc/script.pk", "other.ocb"), "other");
  // A patch file for a member the archive lacks is read all the same.
  WriteText(roots.programFolder / "patch/misc/script/new.ocb", "new");
  EXPECT_EQ(Member("misc/script.pk", "new.ocb"), "new");
}

TEST_F(FileIo, EmptyMemberReadsAsNothing) {
  WritePack("misc/x.pk", {{"empty", ""}});
  // The result is "<null>" and not an empty string, so callers can't tell an empty member from a
  // missing one.
  EXPECT_EQ(Member("misc/x.pk", "empty"), "<null>");
}

TEST_F(FileIo, MissingMemberWithRetryAsksUntilQuit) {
  WritePack("misc/x.pk", {{"a", "1"}});
  // Two OK answers give two more attempts. The third dialog finds the queue empty, which counts as
  // quit, so there are three dialogs, one quit message and an exception.
  answers = {true, true};
  EXPECT_THROW(Member("misc/x.pk", "b", true), TFileError);
  EXPECT_EQ(fileErrors.size(), 3u);
  EXPECT_EQ(fileErrors[0], "b");
  EXPECT_EQ(quitPosts, 1);
}

TEST_F(FileIo, RetryThenSuccess) {
  // The first open fails; the player fixes the installation and presses OK.
  answers = {true};
  // This runs while the dialog is open, before its answer is returned, so the file is in place
  // when the read is tried again.
  onDialog = [&] { WriteText(roots.programFolder / "misc/readme.txt", "fixed"); };
  EXPECT_EQ(Text(files::ReadFileAll("misc/readme.txt", true)), "fixed");
  EXPECT_EQ(fileErrors, std::vector<std::string>{"misc/readme.txt"});
  EXPECT_EQ(quitPosts, 0);
}

TEST_F(FileIo, QuitThrowsAndPostsTheQuitMessage) {
  EXPECT_THROW(files::ReadFileAll(qelib::Utf8ToCp932("misc/無い.txt"), true), TFileError);
  // The request is in code page 932, but the dialog receives the name as UTF-8.
  EXPECT_EQ(fileErrors, std::vector<std::string>{"misc/無い.txt"});
  EXPECT_EQ(quitPosts, 1);
}

TEST_F(FileIo, WithoutRetryFailuresAreQuiet) {
  // With retry off, each call tells of the failure through its own return value: no bytes, an
  // invalid handle, size 0 or false.
  EXPECT_FALSE(files::ReadFileAll("misc/none.txt", false));
  EXPECT_FALSE(files::OpenRead("misc/none.txt", false).Valid());
  EXPECT_EQ(files::FileSizeOf("misc/none.txt", false), 0u);
  EXPECT_FALSE(files::DeleteFile("misc/none.txt"));
  EXPECT_TRUE(fileErrors.empty());
}

TEST_F(FileIo, ReadsShowTheBusyCursorOnce) {
  // The size is 3145733 bytes, five more than three full mebibytes. However many steps the read
  // takes, the cursor may go on and off only once.
  WriteText(roots.programFolder / "a.txt", std::string(3 * 1048576 + 5, 'x'));
  const auto bytes = files::ReadFileAll("a.txt", false);
  ASSERT_TRUE(bytes);
  EXPECT_EQ(bytes->size(), 3u * 1048576 + 5);
  EXPECT_EQ(busyCalls, (std::vector<bool>{true, false}));
}

TEST_F(FileIo, ReadIntoStopsAtTheEnd) {
  WriteText(roots.programFolder / "a.txt", "abc");
  TFile file = files::OpenRead("a.txt", false);
  // The zero fill supplies the terminator that the std::string below needs, since ReadInto stores
  // just the three bytes.
  char buffer[10] = {};
  EXPECT_EQ(files::ReadInto(buffer, sizeof buffer, file), 3u);
  EXPECT_EQ(std::string(buffer), "abc");
  // The read position is at the end by now, so the size is that of the whole file and not of what
  // remains.
  EXPECT_EQ(files::FileSize(file), 3u);
}

TEST_F(FileIo, WriteFileAllReplacesAtomically) {
  const std::string save = "savedata/SAVEDATA.001";
  EXPECT_EQ(files::WriteFileAll(save, "first", 5, false), 5u);
  EXPECT_EQ(files::WriteFileAll(save, "second", 6, false), 6u);
  const fs::path real = roots.userDataFolder / "savedata/SAVEDATA.001";
  EXPECT_EQ(ReadText(real), "second");
  EXPECT_FALSE(fs::exists(TemporaryFor(real)));
}

TEST_F(FileIo, InterruptedWriteKeepsThePreviousFile) {
  const std::string save = "savedata/SAVEDATA.G";
  ASSERT_EQ(files::WriteFileAll(save, "old", 3, false), 3u);
  const fs::path real = roots.userDataFolder / "savedata/SAVEDATA.G";
  // The exception leaves the block before Close is called, so the handle is destroyed with its
  // write unfinished. That must remove the temporary and leave the old save as it was.
  try {
    TFile file = files::OpenWrite(save, true);
    ASSERT_TRUE(file.Valid());
    files::WriteAll(file, "half-writ", 9);
    EXPECT_TRUE(fs::exists(TemporaryFor(real)));
    EXPECT_EQ(ReadText(real), "old");
    throw std::runtime_error("the game failed while saving");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(ReadText(real), "old");
  EXPECT_FALSE(fs::exists(TemporaryFor(real)));
  // An explicit close commits.
  TFile file = files::OpenWrite(save, true);
  files::WriteAll(file, "new", 3);
  EXPECT_TRUE(file.Close());
  EXPECT_EQ(ReadText(real), "new");
}

TEST_F(FileIo, TemporariesAreHiddenFromListings) {
  TFile file = files::OpenWrite("savedata/SAVEDATA.002", false);
  ASSERT_TRUE(file.Valid());
  // The open handle has its temporary in this folder, yet the count stays at 0.
  EXPECT_EQ(files::CountEntries("savedata/"), 0);
  // Discard gives up the write, so SAVEDATA.002 never appears and the listing below holds only the
  // file that was completed.
  file.Discard();
  ASSERT_EQ(files::WriteFileAll("savedata/SAVEDATA.003", "x", 1, false), 1u);
  EXPECT_EQ(files::ListFiles("savedata/", 10), std::vector<qelib::TString>{"SAVEDATA.003"});
}

TEST_F(FileIo, OpenWriteRetriesThroughTheDialog) {
  // The folder does not exist, so the write cannot open.
  answers = {true};
  // A missing folder below the program folder is not created by the write itself, unlike the
  // savedata folder in the tests above. The hook makes it, and the retry then succeeds.
  onDialog = [&] { fs::create_directories(roots.programFolder / "out"); };
  TFile file = files::OpenWrite("out/file.bin", true);
  EXPECT_TRUE(file.Valid());
  EXPECT_EQ(fileErrors, std::vector<std::string>{"out/file.bin"});
}

TEST_F(FileIo, InvalidHandlesReportThroughTheDialog) {
  TFile invalid;
  // Both answers are OK, yet each call asks just once: trying again can't help a handle that was
  // never opened.
  answers = {true, true};
  EXPECT_EQ(files::WriteAll(invalid, "x", 1), 0u);
  EXPECT_EQ(files::FileSize(invalid), 0u);
  EXPECT_EQ(fileErrors, (std::vector<std::string>{"write error", "get file size error"}));
  const files::TFileTime none = files::FileTime(invalid);
  EXPECT_EQ(none.year, 0);
  EXPECT_EQ(none.day, 0);
}

TEST_F(FileIo, FileTimeIsTheLocalTimeOfTheLastWrite) {
  WriteText(roots.programFolder / "a.txt", "a");
  TFile file = files::OpenRead("a.txt", false);
  // The time comes from the machine's clock, so only plausible ranges are checked.
  const files::TFileTime t = files::FileTime(file);
  EXPECT_GE(t.year, 2020);
  EXPECT_GE(t.month, 1);
  EXPECT_LE(t.month, 12);
  EXPECT_GE(t.day, 1);
}

TEST_F(FileIo, ReplaceFileMovesTheSourceOverTheTarget) {
  ASSERT_EQ(files::WriteFileAll("savedata/SAVEDATA.110", "old", 3, false), 3u);
  ASSERT_EQ(files::WriteFileAll("savedata/SAVEDATA.109", "newer", 5, false), 5u);
  // The target comes first and the source second: 109 moves over 110, and the name 109 is gone
  // afterwards.
  EXPECT_TRUE(files::ReplaceFile("savedata/SAVEDATA.110", "savedata/SAVEDATA.109"));
  EXPECT_EQ(ReadText(roots.userDataFolder / "savedata/SAVEDATA.110"), "newer");
  EXPECT_FALSE(fs::exists(roots.userDataFolder / "savedata/SAVEDATA.109"));
  // A missing source still clears the target: rotating quick saves shifts an empty slot too.
  EXPECT_FALSE(files::ReplaceFile("savedata/SAVEDATA.110", "savedata/SAVEDATA.109"));
  EXPECT_FALSE(fs::exists(roots.userDataFolder / "savedata/SAVEDATA.110"));
}

TEST_F(FileIo, DeleteFileRemovesIt) {
  WriteText(roots.programFolder / "a.txt", "a");
  EXPECT_TRUE(files::DeleteFile("a.txt"));
  EXPECT_FALSE(fs::exists(roots.programFolder / "a.txt"));
}

TEST_F(FileIo, ListingSkipsDotNamesAndListFilesSkipsFolders) {
  const fs::path folder = roots.programFolder / "movie";
  WriteText(folder / "b.mj", "");
  WriteText(folder / "a.mj", "");
  WriteText(folder / "オープニング.mpg", "");
  WriteText(folder / ".hidden", "");
  fs::create_directories(folder / "sub");
  fs::create_directories(folder / ".git");
  // Four entries count: a.mj, b.mj, sub and the Japanese name. The two names that start with a dot
  // are left out, file and folder alike.
  EXPECT_EQ(files::CountEntries("movie"), 4);
  EXPECT_EQ(files::ListFiles("movie", 10),
            (std::vector<qelib::TString>{"a.mj", "b.mj", qelib::Utf8ToCp932("オープニング.mpg")}));
  // The limit cuts the sorted list, so the result is a.mj although b.mj was written first.
  EXPECT_EQ(files::ListFiles("movie", 1), std::vector<qelib::TString>{"a.mj"});
  EXPECT_EQ(files::EntryAt("movie", 0), "a.mj");
  // Entries by index include folders, so sub takes position 2 here while ListFiles passes over it.
  // The Japanese name comes last because its lead byte is above the ASCII range.
  EXPECT_EQ(files::EntryAt("movie", 2), "sub");
  EXPECT_EQ(files::EntryAt("movie", 3), qelib::Utf8ToCp932("オープニング.mpg"));
  EXPECT_FALSE(files::EntryAt("movie", 4));
  EXPECT_FALSE(files::EntryAt("movie", -1));
  EXPECT_EQ(files::CountEntries("nowhere"), 0);
}

TEST_F(FileIo, CaptureNamesFromGameDataStayInTheCaptureFolder) {
  const fs::path folder = roots.userDataFolder / "capture";
  EXPECT_EQ(files::CaptureFile("shot", "bmp"), folder / "shot.bmp");
  // The second byte of this character is 0x5C, the code of a backslash, and must not be taken for
  // a separator. The extension may come with or without its dot.
  EXPECT_EQ(files::CaptureFile("\x95\x5C", ".png"), folder / "表.png");
  EXPECT_FALSE(files::CaptureFile("../shot", "bmp"));
  EXPECT_FALSE(files::CaptureFile("..", "bmp"));
  EXPECT_FALSE(files::CaptureFile("a/b", "bmp"));
  EXPECT_FALSE(files::CaptureFile("a\\b", "bmp"));
  EXPECT_FALSE(files::CaptureFile("/tmp/x", "bmp"));
  EXPECT_FALSE(files::CaptureFile("", "bmp"));
  // The extension is checked as well as the name, or it could lead out of the folder by itself.
  EXPECT_FALSE(files::CaptureFile("x", "../b"));
  const std::string bytes = "BM";
  EXPECT_TRUE(files::WriteRealFileAll(*files::CaptureFile("shot", "bmp"), bytes.data(), bytes.size()));
  EXPECT_EQ(ReadText(folder / "shot.bmp"), "BM");
  EXPECT_EQ(Text(files::ReadRealFileAll(folder / "shot.bmp")), "BM");
}

TEST_F(FileIo, ArchiveMemberPathSplitsAndRenames) {
  auto check = [](const char* archive, const char* member, const char* extension, const char* wantArchive,
                  const char* wantMember) {
    const files::TMemberPath p = files::ArchiveMemberPath(archive, member, extension);
    EXPECT_EQ(p.archive, wantArchive) << member;
    EXPECT_EQ(p.member, wantMember) << member;
  };
  check("misc/chr.pk", "girl_a", "sg", "misc/chr.pk", "girl_a.sg");
  check("misc/chr.pk", "girl_a.png", ".sg", "misc/chr.pk", "girl_a.sg");
  // A colon in the member names another archive: the part before it replaces the archive argument
  // and gains .pk, and the part after it becomes the member.
  check("misc/chr.pk", "misc/bg:thumbnail/room", "sg", "misc/bg.pk", "thumbnail/room.sg");
  // An archive without an extension gets .pk, while an empty member extension leaves the member
  // name alone.
  check("misc/chr", "v1.0/name", "", "misc/chr.pk", "v1.0/name");
  // The dot in v1.0 belongs to a folder, so the extension is appended after name and doesn't
  // replace what follows that dot.
  check("voice/voice.pk", "v1.0/name", "px", "voice/voice.pk", "v1.0/name.px");
}

}  // namespace
