/*
 * Checks how seen images and heard music are recorded as bits in global variables, and how the
 * whole gallery is tested, unlocked and locked. The fixture fills small tables of images, scenes,
 * music and events, and the tests read the resulting variables back as floats.
 */
#include "script/gallery.h"

#include <gtest/gtest.h>

#include "scriptfixture.h"

namespace {

struct Gallery : ::testing::Test, scripttest::TScriptFixture {
  Gallery() {
    std::vector<qelib::TString> many;
    // With 20 bits to a variable, 22 images need two: this group starts at variable 3 and its last
    // two images fall in variable 4.
    for (int i = 0; i < 22; ++i) many.push_back("ev" + std::to_string(i));
    images = {{0, {"bg01", "bg02", "bg01"}, 0}, {3, many, 1}};
    scenes = {{0, "thumb", 1, "scene01"}};
    music = {{"op", 0, "op", 0}, {"bgm02", 4, "bgm02_loop", 0}};
    events = {{"special", 10, 7}};
    tables = {images, scenes, music, events};
  }
  float Cgv(int i) { return *vars.Global(script::kBankImages + i); }

  script::TVariables vars{system, diagnostics};
  std::vector<script::TImageGroup> images;
  std::vector<script::TSceneRow> scenes;
  std::vector<script::TMusicRow> music;
  std::vector<script::TGalleryEvent> events;
  script::TGalleryTables tables;
};

TEST_F(Gallery, MarkingSetsTheBitsOfEveryMatchingEntry) {
  script::MarkBackgroundSeen(tables, vars, "bg01");
  EXPECT_EQ(Cgv(0), 5.0f);  // positions 0 and 2
  script::MarkBackgroundSeen(tables, vars, "ev21");
  EXPECT_EQ(Cgv(4), 2.0f);  // position 21: bit 1 of base + 1
  script::MarkBackgroundSeen(tables, vars, "special");
  // The event row names variable 10 and bit 7, hence 128.
  EXPECT_EQ(Cgv(10), 128.0f);
  script::MarkMusicHeard(tables, vars, "bgm02");  // the play name does not count
  EXPECT_EQ(*vars.Global(script::kBankMusic + 4), 0.0f);
  script::MarkMusicHeard(tables, vars, "bgm02_loop");
  EXPECT_EQ(*vars.Global(script::kBankMusic + 4), 1.0f);
}

TEST_F(Gallery, CompleteUnlockAndLock) {
  EXPECT_FALSE(script::GalleryComplete(tables, vars));
  script::SetWholeGallery(tables, vars, true);
  EXPECT_TRUE(script::GalleryComplete(tables, vars));
  // The first 20 images fill the variable's 20 bits, giving 1048575, which a float still holds
  // exactly.
  EXPECT_EQ(Cgv(3), static_cast<float>((1 << 20) - 1));
  EXPECT_EQ(*vars.Global(script::kBankScenes + 1), 1.0f);
  script::SetWholeGallery(tables, vars, false);
  EXPECT_EQ(Cgv(3), 0.0f);
  EXPECT_FALSE(script::GalleryComplete(tables, vars));
}

}  // namespace
