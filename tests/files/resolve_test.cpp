// The six rules of ResolvePath, each shown winning over the ones after it.
#include <gtest/gtest.h>

#include "filesfixture.h"

namespace {

namespace fs = std::filesystem;

// ResolvePath takes CP932, so R converts the readable UTF-8 literals first; an empty result means
// that no path was found. Aliases writes the alias file before it calls Start, so the aliases are
// there when the first path is resolved.
class Resolve : public TFilesTest {
protected:
  void Aliases(const std::string& text) {
    WriteText(roots.directoryConfig, text);
    Start();
  }
  std::string R(const std::string& utf8Path, bool retry = false) {
    return files::ResolvePath(qelib::Utf8ToCp932(utf8Path), retry).string();
  }
  std::string Program(const std::string& relative) { return (roots.programFolder / relative).string(); }
};

TEST_F(Resolve, SaveDataGoesToTheUserDataFolderAndCreatesIt) {
  const fs::path folder = roots.userDataFolder / "savedata";
  EXPECT_FALSE(fs::exists(folder));
  // Resolving alone creates the folder; the save file itself need not exist.
  EXPECT_EQ(R("savedata/SAVEDATA.001"), (folder / "SAVEDATA.001").string());
  EXPECT_TRUE(fs::is_directory(folder));
  EXPECT_EQ(R("savedata/SAVEDATA.G"), (folder / "SAVEDATA.G").string());
}

TEST_F(Resolve, SaveDataWinsOverThePatchFolder) {
  // The patch file really exists, so the patch rule would match if it were tried first.
  WriteText(roots.programFolder / "patch/savedata/SAVEDATA.001", "patched");
  EXPECT_EQ(R("savedata/SAVEDATA.001"), (roots.userDataFolder / "savedata/SAVEDATA.001").string());
}

TEST_F(Resolve, SaveDataNameNeverLeavesItsFolder) {
  // What follows "savedata/" must be a plain name. A climb through ".." and an empty part both
  // give an empty path instead of one elsewhere.
  EXPECT_EQ(R("savedata/../../escape"), "");
  EXPECT_EQ(R("savedata//x"), "");
}

TEST_F(Resolve, PatchFolderWinsOverAliasesAndTheProgramFolder) {
  fs::create_directories(root / "aliased");
  // The alias is active in both checks, so the first one shows the patch file beating it and the
  // second shows that the patch rule needs an existing file.
  Aliases("Directory_MISC=" + (root / "aliased").string() + "\n");
  WriteText(roots.programFolder / "patch/misc/bg.pk", "patch");
  EXPECT_EQ(R("misc/bg.pk"), Program("patch/misc/bg.pk"));
  // Without a patch file the alias applies.
  EXPECT_EQ(R("misc/chr.pk"), (root / "aliased/chr.pk").string());
}

TEST_F(Resolve, AliasAndItsBangSwitch) {
  fs::create_directories(root / "aliased");
  Aliases("Directory_MISC=" + (root / "aliased").string() + "\n");
  EXPECT_EQ(R("misc/bg.pk"), (root / "aliased/bg.pk").string());
  EXPECT_EQ(R("MISC/bg.pk"), (root / "aliased/bg.pk").string());
  // The "!" turns the alias off for this path and is not part of the result. The line above shows
  // that the alias name matches in any letter case, the line below that other folders are
  // untouched.
  EXPECT_EQ(R("!misc/bg.pk"), Program("misc/bg.pk"));
  EXPECT_EQ(R("sound/music.pk"), Program("sound/music.pk"));
}

TEST_F(Resolve, FirstMatchingAliasWins) {
  // Both keys match "misc" because letter case does not count, so their order in the file decides.
  Aliases("Directory_MISC=" + (root / "first").string() + "\nDirectory_misc=" + (root / "second").string() +
          "\n");
  EXPECT_EQ(R("misc/bg.pk"), (root / "first/bg.pk").string());
}

TEST_F(Resolve, AliasWithADigitSendsThePathToTheMedium) {
  const fs::path disc = root / "media/dvd";
  // This marker file is what identifies the disc as medium 1. It is in lower case here and in
  // capitals in a later test, and both are recognised.
  WriteText(disc / "orv-medium-1", "");
  WriteText(disc / "data/bg.pk", "bg");
  Mount(disc);
  // The alias swaps the folder for a place on medium 1: "misc/bg.pk" becomes "1:/data/bg.pk" and
  // is then looked up on the mounted disc.
  Aliases("Directory_MISC=1:/data\n");
  EXPECT_EQ(R("misc/bg.pk"), (disc / "data/bg.pk").string());
  EXPECT_TRUE(mediumRequests.empty());
  // A file the medium lacks: nothing without retry.
  EXPECT_EQ(R("misc/none.pk", false), "");
  // With retry the medium is searched again and the built name returned.
  EXPECT_EQ(R("misc/none.pk", true), (disc / "data/none.pk").string());
}

TEST_F(Resolve, MissingMediumIsAskedForUntilInserted) {
  const fs::path disc = root / "media/dvd";
  WriteText(disc / "readme.txt", "hi");
  Mount(disc);
  // One "OK" is queued. The marker appears while the dialog is up, so the next search succeeds and
  // a single request is recorded.
  answers = {true};
  onDialog = [&] { WriteText(disc / "ORV-MEDIUM-1", ""); };  // the player inserts the disc
  EXPECT_EQ(R("1:/readme.txt"), (disc / "readme.txt").string());
  ASSERT_EQ(mediumRequests.size(), 1u);
  EXPECT_EQ(mediumRequests[0], "ペロナリ -灯りの部屋- DVD-ROM\nを DVD-ROM ドライブに挿入してください");
}

TEST_F(Resolve, QuittingTheMediumDialogThrows) {
  // No answers are queued, which counts as quitting at the first dialog: one request, one quit
  // post and an exception instead of an empty path.
  EXPECT_THROW(R("1:/readme.txt"), TFileError);
  EXPECT_EQ(mediumRequests.size(), 1u);
  EXPECT_EQ(quitPosts, 1);
}

TEST_F(Resolve, MediumFolderFromTheAliasFile) {
  // The folder holds no marker file: naming it with Medium_1 is enough, and the space in its name
  // is kept.
  const fs::path copy = root / "disc copy";
  WriteText(copy / "readme.txt", "hi");
  Aliases("Medium_1=" + copy.string() + "\n");
  EXPECT_EQ(R("1:/readme.txt"), (copy / "readme.txt").string());
  EXPECT_TRUE(mediumRequests.empty());
}

TEST_F(Resolve, UnknownMediumIsNotAskedFor) {
  // Medium 3 gives an empty path at once, where a missing medium 1 would bring up the dialog.
  EXPECT_EQ(R("3:/CDDALIST"), "");
  EXPECT_TRUE(mediumRequests.empty());
}

TEST_F(Resolve, ProgramFolderIsTheLastRule) {
  EXPECT_EQ(R("misc/script.pk"), Program("misc/script.pk"));
  EXPECT_EQ(R("/misc/script.pk"), Program("misc/script.pk"));  // never absolute
  EXPECT_EQ(R("misc\\script.pk"), Program("misc/script.pk"));
}

TEST_F(Resolve, NamesOnDiskAreUtf8AndMatchedWithoutLetterCase) {
  // The folders and the file differ in case from the request, so the result must carry the
  // spelling found on disk, part by part.
  WriteText(roots.programFolder / "MISC/背景/Night.SG", "x");
  EXPECT_EQ(R("misc/背景/night.sg"), Program("MISC/背景/Night.SG"));
  // A name that does not exist keeps the spelling asked for below the last
  // folder that matched.
  EXPECT_EQ(R("misc/背景/none/x.sg"), Program("MISC/背景/none/x.sg"));
}

TEST_F(Resolve, FoldersComeFromTheRoots) {
  EXPECT_EQ(files::ProgramFolder(), roots.programFolder);
  EXPECT_EQ(files::UserDataFolder(), roots.userDataFolder);
  EXPECT_TRUE(fs::is_directory(roots.userDataFolder));
  EXPECT_EQ(files::SettingsFile(), roots.userDataFolder / "menu.inf");
  EXPECT_EQ(files::PatchFolder(), roots.programFolder / "patch");
  EXPECT_EQ(files::CaptureFolder(), roots.userDataFolder / "capture");
  EXPECT_TRUE(fs::is_directory(roots.userDataFolder / "capture"));
}

}  // namespace
