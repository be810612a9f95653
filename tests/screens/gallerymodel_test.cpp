// The galleries' tabs, pages and items as the tables and the progress banks
// make them.
#include "screens/gallerymodel.h"

#include <gtest/gtest.h>

#include <vector>

#include "script/gallery.h"
#include "script/scriptsystem.h"
#include "script/variables.h"

namespace {

struct TBanks {
  script::TMemoryModuleSource source;
  script::TScriptDiagnostics diagnostics;
  script::TScriptSystem system{source, diagnostics};
  script::TVariables variables{system, diagnostics};
  float& At(int32_t index) { return *variables.Global(index); }
};

TEST(GalleryModel, ImageGroupsMakePagesOfTwentyWithTheirSeenNames) {
  std::vector<script::TImageGroup> groups;
  for (int32_t i = 0; i < 41; ++i) groups.push_back({i, {"a", "b", "c"}, 0});
  script::TGalleryTables tables;
  tables.images = groups;
  TBanks banks;
  banks.At(script::kBankImages + 1) = 5.0f;  // a and c of the second group
  const screens::TGalleryModel model = screens::BuildGalleryModel(tables, banks.variables, false);
  ASSERT_EQ(model.TabCount(), 1);
  EXPECT_EQ(model.PageCount(0), 3);
  EXPECT_EQ(model.Page(0, 2)->size(), 1u);
  const screens::TGalleryItem& item = (*model.Page(0, 0))[1];
  EXPECT_EQ(item.total, 3);
  EXPECT_EQ(item.seenCount, 2);
  EXPECT_EQ(item.seenNames, (std::vector<qelib::TString>{"a", "c"}));
  EXPECT_EQ((*model.Page(0, 0))[0].seenCount, 0);
  EXPECT_EQ(model.Page(0, 3), nullptr);
}

// Scenes of tabs beyond the four tab buttons are not shown, so the tab count
// never exceeds the buttons.
TEST(GalleryModel, SceneTabsNeverOutnumberTheirButtons) {
  const std::vector<script::TSceneRow> scenes{
      {0, "t0", 0, "m0"}, {1, "t1", 1, "m1"}, {6, "t6", 2, "m6"}, {1, "t1b", 3, "m1b"}};
  script::TGalleryTables tables;
  tables.scenes = scenes;
  TBanks banks;
  banks.At(script::kBankScenes + 3) = 1.0f;
  const screens::TGalleryModel model = screens::BuildGalleryModel(tables, banks.variables, true);
  EXPECT_EQ(model.TabCount(), screens::kSceneTabs);
  ASSERT_EQ(model.PageCount(1), 1);
  const screens::TGalleryPage& page = *model.Page(1, 0);
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0].seenCount, 0);
  EXPECT_EQ(page[1].sceneRow, 3);
  EXPECT_EQ(page[1].seenNames, (std::vector<qelib::TString>{"t1b"}));
  EXPECT_EQ(model.PageCount(3), 0);
}

}  // namespace
