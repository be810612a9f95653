// The golden-picture comparison itself: the rewrite switch creates and
// replaces goldens, and a picture that differs fails and is kept for a look.
#include <gtest/gtest.h>

#include "support/golden.h"
#include "support/tempdir.h"

namespace {

TEST(GoldenPicture, RewriteSwitchCreatesAndReplacesTheGolden) {
  const testsupport::TTempDir dir;
  const std::filesystem::path goldenFile = dir.path / "expected/scene.png";
  const std::filesystem::path actualFile = dir.path / "actual/scene.png";
  const uint32_t pixels[] = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0, 0x000000};
  // Six pixels as three columns by two rows, so index 4 is column 1 of row 1.
  TPixelPlane picture = golden::OpaquePicture(pixels, 3, 2);

  // The last argument is the rewrite switch. With it off, a missing golden is a failure whose
  // message names the setting that creates it.
  const testing::AssertionResult missing = golden::MatchesGolden(picture, goldenFile, actualFile, false);
  EXPECT_FALSE(missing);
  EXPECT_NE(std::string(missing.message()).find("ORV_UPDATE_EXPECTED=1"), std::string::npos)
      << missing.message();
  EXPECT_TRUE(golden::MatchesGolden(picture, goldenFile, actualFile, true));
  EXPECT_TRUE(golden::MatchesGolden(picture, goldenFile, actualFile, false));

  // Flips the lowest bit of a single pixel, the smallest possible change, to show that the
  // comparison has no tolerance for it.
  picture.pixels[4] ^= 1;
  // Removed first so that the file found below can only come from the failed comparison that
  // follows.
  std::filesystem::remove(actualFile);
  const testing::AssertionResult changed = golden::MatchesGolden(picture, goldenFile, actualFile, false);
  EXPECT_FALSE(changed);
  EXPECT_NE(std::string(changed.message()).find("1 pixels differ"), std::string::npos) << changed.message();
  EXPECT_NE(std::string(changed.message()).find("(1, 1)"), std::string::npos) << changed.message();
  EXPECT_TRUE(std::filesystem::exists(actualFile));

  EXPECT_TRUE(golden::MatchesGolden(picture, goldenFile, actualFile, true));
  EXPECT_TRUE(golden::MatchesGolden(picture, goldenFile, actualFile, false));
  // The same six values in a 2 by 3 shape must fail, so the dimensions count as well as the
  // pixels.
  EXPECT_FALSE(golden::MatchesGolden(golden::OpaquePicture(pixels, 2, 3), goldenFile, actualFile, false));
}

}  // namespace
