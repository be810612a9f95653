#pragma once
// The galleries' tabs, pages and items, built from the gallery tables and the
// progress banks: the image gallery has one tab of every image group, the
// scene gallery one tab per scene tab of the table.
#include <cstdint>
#include <vector>

#include "qelib/tstring.h"

namespace script {
class TVariables;
struct TGalleryTables;
}  // namespace script

namespace screens {

constexpr int32_t kImagesPerPage = 20;
constexpr int32_t kScenesPerPage = 12;
// The scene gallery has this many tab buttons; rows of later tabs are not
// shown.
constexpr int32_t kSceneTabs = 4;

struct TGalleryItem {
  int32_t seenCount = 0;
  std::vector<qelib::TString> seenNames;
  int32_t total = 0;
  int32_t sceneRow = -1;
};

using TGalleryPage = std::vector<TGalleryItem>;
using TGalleryTab = std::vector<TGalleryPage>;

struct TGalleryModel {
  std::vector<TGalleryTab> tabs;

  int32_t TabCount() const { return static_cast<int32_t>(tabs.size()); }
  int32_t PageCount(int32_t tab) const;
  // Null outside the tabs and pages.
  const TGalleryPage* Page(int32_t tab, int32_t page) const;
};

// Image items: the names whose bit is set, in order. Scene items: the
// thumbnail name once the scene is unlocked.
TGalleryModel BuildGalleryModel(const script::TGalleryTables& tables, script::TVariables& variables,
                                bool scenes);

}  // namespace screens
