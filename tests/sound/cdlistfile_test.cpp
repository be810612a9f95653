// Where CD mode finds its track list and the folder of the ripped tracks,
// through the file layer.
#include <gtest/gtest.h>

#include "files/filesfixture.h"
#include "sound/soundfiles.h"

namespace {

class CdListFile : public TFilesTest {
protected:
  static std::string Text(const std::optional<TCdAudio::TListFile>& file) {
    return file ? std::string(file->text.begin(), file->text.end()) : "<none>";
  }
};

TEST_F(CdListFile, ListOnMediumThreeWithTheTracksBesideIt) {
  const TCdAudio::TListReader read = FileLayerCdList(false, nullptr);
  // Nothing names medium 3: the list is missing, and nobody is asked for a disc.
  EXPECT_EQ(Text(read()), "<none>");
  EXPECT_TRUE(mediumRequests.empty());
  EXPECT_TRUE(fileErrors.empty());

  const std::filesystem::path disc = root / "media" / "ripped";
  std::filesystem::create_directories(disc);
  WriteText(disc / "orv-medium-3", "");
  WriteText(disc / "CDDALIST", "title 1 1\n");
  Mount(disc);
  const std::optional<TCdAudio::TListFile> file = read();
  EXPECT_EQ(Text(file), "title 1 1\n");
  EXPECT_EQ(file->drive, disc.string());
}

TEST_F(CdListFile, DriveSearchTakesTheGameFoldersListAndAMountedDisc) {
  WriteText(roots.programFolder / "CDDALIST", "title 2 0\n");
  const std::optional<TCdAudio::TListFile> beside = FileLayerCdList(true, [] { return std::nullopt; })();
  EXPECT_EQ(Text(beside), "title 2 0\n");
  EXPECT_EQ(beside->drive, roots.programFolder.string());

  const std::filesystem::path mounted = root / "media" / "cd";
  const std::optional<TCdAudio::TListFile> onDisc = FileLayerCdList(true, [&] { return mounted; })();
  EXPECT_EQ(onDisc->drive, mounted.string());
}

}  // namespace
