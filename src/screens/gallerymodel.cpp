/*
 * Turns the gallery tables and the progress banks into tabs of pages of items. Image groups go
 * into one tab, scene rows are sorted by their tab number, and both are cut into pages by the same
 * helper. The result is a snapshot: progress made later shows once the model is built again.
 */
#include "screens/gallerymodel.h"

#include <algorithm>

#include "script/gallery.h"
#include "script/variables.h"

namespace screens {

namespace {

float Bank(script::TVariables& variables, int32_t bank, int32_t index) {
  // Without this check an index past the end would read outside its bank.
  if (index < 0 || index >= script::kBankSize) return 0.0f;
  const float* value = variables.Global(bank + index);
  return value ? *value : 0.0f;
}

bool ImageSeen(script::TVariables& variables, const script::TImageGroup& group, size_t k) {
  const auto index = static_cast<int32_t>(k);
  const float mask = Bank(variables, script::kBankImages, group.base + index / script::kImageBitsPerFloat);
  // Seen flags are packed as bits of a whole number kept in a float: 5.0 marks the first and third
  // picture of its stretch. A float is exact for all whole numbers only up to 2^24, which limits
  // the bits it can carry.
  return (static_cast<int32_t>(mask) >> (index % script::kImageBitsPerFloat) & 1) != 0;
}

// Items into pages of perPage; an empty tab still has no page.
TGalleryTab Paginate(const std::vector<TGalleryItem>& items, int32_t perPage) {
  TGalleryTab tab;
  for (size_t i = 0; i < items.size(); ++i) {
    // With 45 items and 20 a page, pages open at i = 0, 20 and 40 and hold 20, 20 and 5. perPage
    // must not be 0.
    if (i % static_cast<size_t>(perPage) == 0) tab.emplace_back();
    tab.back().push_back(items[i]);
  }
  return tab;
}

TGalleryModel ImageModel(const script::TGalleryTables& tables, script::TVariables& variables) {
  std::vector<TGalleryItem> items;
  for (const script::TImageGroup& group : tables.images) {
    TGalleryItem item;
    item.total = static_cast<int32_t>(group.names.size());
    for (size_t k = 0; k < group.names.size(); ++k) {
      // Unseen names are left out, so seenNames[0] is the first seen picture, not the group's
      // first. A group with none seen still gets its item and keeps its place.
      if (ImageSeen(variables, group, k)) item.seenNames.push_back(group.names[k]);
    }
    item.seenCount = static_cast<int32_t>(item.seenNames.size());
    items.push_back(std::move(item));
  }
  return {{Paginate(items, kImagesPerPage)}};
}

TGalleryModel SceneModel(const script::TGalleryTables& tables, script::TVariables& variables) {
  int32_t largest = -1;
  for (const script::TSceneRow& row : tables.scenes) largest = std::max(largest, row.tab);
  // Starting from -1, an empty table gives no tabs. Rows in tabs 0 and 2 give three, the middle
  // one without pages; a highest tab of 6 is cut to 4 tabs.
  std::vector<std::vector<TGalleryItem>> byTab(static_cast<size_t>(std::clamp(largest + 1, 0, kSceneTabs)));
  for (size_t r = 0; r < tables.scenes.size(); ++r) {
    const script::TSceneRow& row = tables.scenes[r];
    if (row.tab < 0 || row.tab >= static_cast<int32_t>(byTab.size())) continue;
    TGalleryItem item;
    // Sorting into tabs loses the row's place, so it is kept here for finding the scene's module.
    item.sceneRow = static_cast<int32_t>(r);
    item.total = 1;
    if (Bank(variables, script::kBankScenes, row.hscIndex) != 0.0f) item.seenNames.push_back(row.thumbnail);
    item.seenCount = static_cast<int32_t>(item.seenNames.size());
    byTab[static_cast<size_t>(row.tab)].push_back(std::move(item));
  }
  TGalleryModel model;
  for (const std::vector<TGalleryItem>& items : byTab) model.tabs.push_back(Paginate(items, kScenesPerPage));
  return model;
}

}  // namespace

int32_t TGalleryModel::PageCount(int32_t tab) const {
  return tab >= 0 && tab < TabCount() ? static_cast<int32_t>(tabs[size_t(tab)].size()) : 0;
}

const TGalleryPage* TGalleryModel::Page(int32_t tab, int32_t page) const {
  if (page < 0 || page >= PageCount(tab)) return nullptr;
  return &tabs[size_t(tab)][size_t(page)];
}

TGalleryModel BuildGalleryModel(const script::TGalleryTables& tables, script::TVariables& variables,
                                bool scenes) {
  return scenes ? SceneModel(tables, variables) : ImageModel(tables, variables);
}

}  // namespace screens
