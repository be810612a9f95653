#pragma once
// The image gallery and the scene gallery: pages of thumbnails of what was
// seen, with tabs (scenes) or page buttons (images). An image item opens the
// viewer, which fades from the gallery to each seen picture of the group in
// turn and back; a scene item is replayed by the story, after which the
// gallery comes back on the same tab and page.
#include <cstdint>

#include "screens/extrasservices.h"
#include "screens/gallerymodel.h"
#include "screens/screen.h"
#include "screens/screenbutton.h"

namespace screens {

class TGalleryScreen {
public:
  static constexpr int32_t kViewerFadeSteps = 15;
  static constexpr int32_t kThumbnails = 20;
  enum TControlId : uint32_t {
    kTabFirst = 1,
    kPageFirst = 256,
    kToImageGallery = 4096,
    kToSceneGallery = 8192,
    kToMusicRoom = 16384,
    kToTitle = 32768,
  };
  enum TViewer : int32_t { kViewerClosed = 0, kViewerLoad = 1, kViewerShow = 2 };

  explicit TGalleryScreen(TExtrasServices& services);

  // fresh: from the title or another screen; otherwise back from a replay,
  // on the tab and page shown before it.
  void SetUp(TScreenContext& context, bool scenes, bool fresh);
  // One step; returns the next extras state and reports a replay.
  int32_t Run(TScreenContext& context, TExtrasReport& report);

  int32_t CurrentTab() const { return currentTab; }
  int32_t CurrentPage() const { return currentPage; }
  int32_t PageCount() const { return model.PageCount(currentTab); }
  int32_t ViewerState() const { return viewer; }
  int32_t FadeCounter() const { return fade; }

private:
  void BuildThumbnailButtons();
  void BuildControls();
  void LoadImages(TScreenContext& context);
  void ShowPage(TScreenContext& context, int32_t tab, int32_t page);
  int32_t ItemCount() const;
  const TGalleryItem* Item(int32_t i) const;
  int32_t Stay() const;
  bool RunViewer(TScreenContext& context);
  void LoadViewed(TScreenContext& context);
  void DrawThumbnails(TScreenContext& context);
  void DrawCounts(TScreenContext& context, const TScreenButton& button, const TGalleryItem& item);
  int32_t OpenItem(TScreenContext& context, int32_t i, TExtrasReport& report);
  int32_t RunControls(TScreenContext& context);

  TExtrasServices& s;
  bool scenes = false;
  bool modelBuilt = false;
  TGalleryModel model;
  TButtonList thumbnails;
  TButtonList controls;
  int32_t currentTab = -1, currentPage = -1;
  int32_t previousTab = 0, previousPage = 0;
  int32_t viewer = kViewerClosed;
  int32_t fade = 0;
  bool returning = false;
  int32_t viewedItem = -1;
  int32_t imageIndex = 0;
};

}  // namespace screens
