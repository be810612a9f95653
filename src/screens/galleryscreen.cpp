/*
 * Shows the image or scene gallery as a grid of thumbnails with controls, and steps through an
 * image item's seen pictures in a viewer with fades. SetUp must come before Run: it chooses the
 * gallery, loads its pictures and opens a page through ShowPage, which builds the model when
 * needed. Run hands the step to the viewer while that is open; otherwise it draws, runs both
 * button lists and treats a clicked item before the controls. Its result is the next state of the
 * extras screen, and a scene to replay goes out through the report.
 */
#include "screens/galleryscreen.h"

#include <bit>
#include <string>

#include "config/inputstate.h"
#include "graphics/graphiccomponent.h"
#include "graphics/voveruv.h"
#include "screens/interfaceimages.h"
#include "screens/systemscreens.h"
#include "screens/systemsound.h"
#include "script/gallery.h"
#include "sound/musiccomponent.h"
#include "sound/soundsystem.h"
#include "sound/voiceplayer.h"

namespace screens {

namespace {

constexpr const char* kPicturePack = "misc/bg.pk";
constexpr const char* kImageThumbnails = "thumbnail_cgmode/";
constexpr const char* kSceneThumbnails = "thumbnail_scenemode/";

struct TGrid {
  int32_t columns, rows;
  int16_t width, height;
  int16_t x[5], y[4];
};
// The cells, 5 x 4 = 20 and 3 x 4 = 12, match kImagesPerPage and kScenesPerPage. DrawThumbnails
// looks up a button for each item of a page, so a page must not hold more items than its grid has
// cells.
constexpr TGrid kImageGrid{5, 4, 204, 111, {45, 292, 539, 786, 1033}, {122, 253, 384, 515}};
constexpr TGrid kSceneGrid{3, 4, 178, 100, {561, 779, 997}, {145, 265, 385, 505}};

constexpr int32_t kTabButtons = 4;
constexpr int32_t kPageButtons = 4;
constexpr float kShadeOpacity = 0.5f;
constexpr float kReplayFade = 0.3f;
constexpr int32_t kCountFont = 3;
constexpr int32_t kCountPitch = 20;
constexpr uint32_t kTotalColour = 0xFFFFFF;
constexpr uint32_t kCompleteColour = 0xFFFF40;
constexpr uint32_t kPartColour = 0xFF8080;

// label: what the control says, read aloud when it is reached.
TScreenButton Control(uint32_t id, int16_t x, int16_t y, int16_t w, int16_t h, int16_t sourceX,
                      int16_t sourceY, int16_t sound, std::string label) {
  TScreenButton b;
  b.id = id;
  b.label = std::move(label);
  b.Place(x, y, w, h);
  b.normalLook = {extraslots::kButtonNormal, sourceX, sourceY};
  b.rolloverLook = {extraslots::kButtonRollover, sourceX, sourceY};
  b.downLook = {extraslots::kButtonDown, sourceX, sourceY};
  b.pressSound = sound;
  b.fireOnRelease = true;
  return b;
}

}  // namespace

// The controls are built once for both galleries; their handlers read scenes, the model and the
// current page through this when asked.
TGalleryScreen::TGalleryScreen(TExtrasServices& services) : s(services) { BuildControls(); }

void TGalleryScreen::BuildControls() {
  for (int32_t k = 0; k < kTabButtons; ++k) {
    TScreenButton b;
    b.id = kTabFirst << k;
    b.Place(45, static_cast<int16_t>(122 + 128 * k), 451, 124);
    // extraslots::kTabFirst is an image slot, while the class's own kTabFirst above is a button
    // id.
    const auto highlight = static_cast<int16_t>(extraslots::kTabFirst + k);
    // The source corner equals the place on screen, so the highlight picture must be laid out like
    // the whole screen.
    b.rolloverLook = {highlight, b.drawX, b.drawY};
    b.downLook = b.rolloverLook;
    b.pressSound = kSoundChange;
    b.fireOnRelease = true;
    b.label = "タブ" + std::to_string(k + 1);
    b.isOn = [this, k](TScreenContext&, uint32_t) { return scenes && currentTab == k; };
    // Only tabs the table fills can be chosen.
    b.isEnabled = [this, k](TScreenContext&, uint32_t) { return scenes && k < model.TabCount(); };
    controls.items.push_back(b);
  }
  for (int32_t k = 0; k < kPageButtons; ++k) {
    const auto x = static_cast<int16_t>(27 + 60 * k);
    TScreenButton b =
        Control(kPageFirst << k, x, 651, 53, 43, x, 651, kSoundChange, "ページ" + std::to_string(k + 1));
    b.isOn = [this, k](TScreenContext&, uint32_t) { return PageCount() > 1 && currentPage == k; };
    // A single page enables no page button. 45 images make three pages and enable the first three
    // buttons; a fifth page would have no button and is reached with the wheel.
    b.isEnabled = [this, k](TScreenContext&, uint32_t) {
      return !scenes && PageCount() > 1 && k < PageCount();
    };
    controls.items.push_back(b);
  }
  // Shares its place with the button to the scene gallery below; their opposite isEnabled tests
  // leave exactly one of them active.
  TScreenButton toImages = Control(kToImageGallery, 729, 27, 250, 67, 459, 27, kSoundPress, "CGギャラリーへ");
  toImages.isEnabled = [this](TScreenContext&, uint32_t) { return scenes; };
  TScreenButton toScenes =
      Control(kToSceneGallery, 729, 27, 250, 67, 459, 27, kSoundPress, "シーンギャラリーへ");
  toScenes.isEnabled = [this](TScreenContext&, uint32_t) { return !scenes; };
  controls.items.push_back(toImages);
  controls.items.push_back(toScenes);
  controls.items.push_back(
      Control(kToMusicRoom, 999, 27, 250, 67, 729, 27, kSoundPress, "ミュージックルームへ"));
  controls.items.push_back(Control(kToTitle, 1168, 650, 83, 44, 1168, 650, kSoundPress, "タイトルへ"));
}

// Runs at every set-up, because the two galleries differ in grid and number of cells.
void TGalleryScreen::BuildThumbnailButtons() {
  const TGrid& grid = scenes ? kSceneGrid : kImageGrid;
  thumbnails.items.clear();
  for (int32_t i = 0; i < grid.columns * grid.rows; ++i) {
    TScreenButton b;
    // One bit per cell, so Run can get the cell number back from the fired mask; 20 cells fit into
    // 32 bits.
    b.id = 1u << i;
    b.Place(grid.x[i % grid.columns], grid.y[i / grid.columns], grid.width, grid.height);
    // All looks are the same plate, since DrawThumbnails paints the item's real state over the
    // cell afterwards.
    b.SheetLooks(extraslots::kThumbBase, extraslots::kThumbBase, extraslots::kThumbBase,
                 extraslots::kThumbBase);
    b.fireOnRelease = true;
    b.label = std::to_string(i + 1);
    // On a short last page the cells past the last item cannot be clicked.
    b.isEnabled = [this, i](TScreenContext&, uint32_t) { return i < ItemCount(); };
    thumbnails.items.push_back(b);
  }
}

void TGalleryScreen::LoadImages(TScreenContext& context) {
  if (!context.renderer) return;
  VOveruv& renderer = *context.renderer;
  const std::string prefix = scenes ? "scenemode_" : "cgmode_";
  LoadInterfaceImage(renderer, extraslots::kBase, prefix + "base");
  LoadInterfaceImage(renderer, extraslots::kButtonNormal, prefix + "button_normal");
  LoadInterfaceImage(renderer, extraslots::kButtonRollover, prefix + "button_down");
  LoadInterfaceImage(renderer, extraslots::kButtonDown, prefix + "button_down");
  LoadInterfaceImage(renderer, extraslots::kThumbBase, prefix + "thumb_base");
  if (!scenes) return;
  // The bound is inclusive: tab_0 is the strip in slot 267, and tab_1 to tab_4 are the highlights
  // in 268 to 271, where kTabFirst + k looks for them.
  for (int32_t k = 0; k <= kTabButtons; ++k)
    LoadInterfaceImage(renderer, extraslots::kTabStrip + k, prefix + "tab_" + std::to_string(k));
}

void TGalleryScreen::SetUp(TScreenContext& context, bool sceneGallery, bool fresh) {
  scenes = sceneGallery;
  LoadImages(context);
  BuildThumbnailButtons();
  thumbnails.Reset();
  controls.Reset();
  viewer = kViewerClosed;
  fade = 0;
  returning = false;
  // These are the characters DrawCounts writes.
  if (context.renderer) context.renderer->Fonts().EnsureString(kCountFont, "0123456789/");
  // Remembers the open page before it is cleared, for the return from a replay; a negative tab is
  // not worth remembering.
  if (currentTab >= 0) {
    previousTab = currentTab;
    previousPage = currentPage;
  }
  // No real page equals -1, so ShowPage cannot take its early return and loads the thumbnails
  // again even for the same page.
  currentTab = currentPage = -1;
  if (fresh) {
    // A fresh visit drops the model, which may belong to the other gallery or to older progress.
    // The return from a replay keeps it.
    modelBuilt = false;
    ShowPage(context, 0, 0);
    return;
  }
  // Back from a replay, the story's voices, music and environment sounds are faded out before the
  // title music starts again.
  if (context.sound) {
    for (int32_t i = 0; i < TVoicePlayer::kVoiceChannels; ++i)
      context.sound->StopFade(TVoicePlayer::kFirstVoiceChannel + i, kReplayFade);
  }
  // The loop ends at the first channel number for which Music gives nothing, so no channel count
  // is needed here.
  for (int32_t i = 0; s.music.Music(i); ++i) s.music.StopMusic(i, kReplayFade);
  for (int32_t i = 0; s.music.Environment(i); ++i) s.music.StopEnv(i, kReplayFade);
  s.music.PlayMusic(kTitleMusicChannel, kTitleMusic, 1.0f);
  ShowPage(context, previousTab, previousPage);
}

// The thumbnails of the page's seen items; one that cannot be read leaves
// its slot empty, and the item shows its plate.
void TGalleryScreen::ShowPage(TScreenContext& context, int32_t tab, int32_t page) {
  // Choosing the open page again costs no loading; SetUp gets past this by clearing both numbers.
  if (tab == currentTab && page == currentPage) return;
  currentTab = tab;
  currentPage = page;
  // Must come before the loop below, as Item reads the model.
  if (!modelBuilt) {
    model = BuildGalleryModel(s.tables, s.variables, scenes);
    modelBuilt = true;
  }
  if (!context.renderer) return;
  // Goes over every thumbnail slot, not just those of the page's items: from a page of 20 to one
  // of 5, the other 15 pictures must be released too.
  for (int32_t i = 0; i < kThumbnails; ++i) {
    const int32_t slot = extraslots::kThumbFirst + i;
    context.renderer->ReleaseSlot(slot);
    const TGalleryItem* item = Item(i);
    // An unseen item has an empty seenNames, so the [0] below depends on this check.
    if (!item || item->seenCount == 0) continue;
    const std::string name = std::string(scenes ? kSceneThumbnails : kImageThumbnails) + item->seenNames[0];
    LoadPackPicture(*context.renderer, slot, kPicturePack, name);
  }
}

int32_t TGalleryScreen::ItemCount() const {
  const TGalleryPage* page = model.Page(currentTab, currentPage);
  return page ? static_cast<int32_t>(page->size()) : 0;
}

const TGalleryItem* TGalleryScreen::Item(int32_t i) const {
  const TGalleryPage* page = model.Page(currentTab, currentPage);
  // The pointer leads into the model and is good only until the model is built again.
  return page && i >= 0 && i < static_cast<int32_t>(page->size()) ? &(*page)[size_t(i)] : nullptr;
}

int32_t TGalleryScreen::Stay() const { return scenes ? kSceneGallery : kImageGallery; }

int32_t TGalleryScreen::Run(TScreenContext& context, TExtrasReport& report) {
  // While the viewer is open the gallery is neither drawn nor run, so its buttons cannot react to
  // the clicks that turn the pictures.
  if (!scenes && viewer != kViewerClosed) {
    RunViewer(context);
    return kImageGallery;
  }
  VOveruv* renderer = context.renderer;
  if (renderer) {
    renderer->AddImage(0, 0, extraslots::kBase, 1.0f, 0, 0);
    if (scenes) {
      renderer->AddImage(0, 0, extraslots::kTabStrip, 1.0f, 0, 0);
      renderer->AddImage(0, 0, extraslots::kTabFirst + currentTab, 1.0f, 0, 0);
    }
  }
  thumbnails.Prepare();
  thumbnails.Run(context);
  controls.Prepare();
  controls.Run(context);
  // Drawn after the buttons have run, so the shading follows this step's hovered mask and covers
  // what they drew.
  DrawThumbnails(context);
  // The last viewer picture fades out over the gallery, its opacity reaching 0 when fade equals
  // kViewerFadeSteps. The gallery already takes input meanwhile: the click that ends the fade can
  // also open an item.
  if (returning) {
    ++fade;
    if (renderer)
      renderer->AddImage(0, 0, extraslots::kFadeCapture, 1.0f - static_cast<float>(fade) / kViewerFadeSteps,
                         0, 0);
    if (fade > kViewerFadeSteps - 1 || context.input.leftPressed) returning = false;
  }
  if (thumbnails.firedMask != 0) {
    // The lowest set bit is the cell number, so a mask of 8 gives item 3. The test for 0 above
    // matters, as an empty mask would give 32.
    const int32_t i = std::countr_zero(thumbnails.firedMask);
    const TGalleryItem* item = Item(i);
    // A click on an unseen item does nothing by itself, and the step goes on to the controls.
    if (item && item->seenCount >= 1) return OpenItem(context, i, report);
  }
  return RunControls(context);
}

bool TGalleryScreen::RunViewer(TScreenContext& context) {
  if (viewer == kViewerLoad) {
    LoadViewed(context);
    return true;
  }
  const TInputState& in = context.input;
  if (context.renderer) context.renderer->AddImage(0, 0, extraslots::kViewed, 1.0f, 0, 0);
  // The old picture lies over the new one and grows fainter by the same amount each step. A click
  // during the fade just finishes it, so it takes another one to turn the picture.
  if (fade < kViewerFadeSteps) {
    ++fade;
    if (context.renderer)
      context.renderer->AddImage(0, 0, extraslots::kFadeCapture,
                                 1.0f - static_cast<float>(fade) / kViewerFadeSteps, 0, 0);
    if (in.leftPressed || in.rightPressed) fade = kViewerFadeSteps;
    return true;
  }
  const TGalleryItem* item = Item(viewedItem);
  if (in.leftPressed) {
    PlaySystemSound(context.sound, kSoundChange);
    ++imageIndex;
  } else if (in.rightPressed) {
    PlaySystemSound(context.sound, kSoundClose);
    // Jumping past the last seen picture makes LoadViewed close the viewer, the same way a left
    // click on the last one does: with 3 seen, index 2 becomes 3.
    imageIndex = item ? item->seenCount : 0;
  } else {
    return true;
  }
  viewer = kViewerLoad;
  LoadViewed(context);
  return true;
}

// The picture shown so far becomes the still the next one fades in over;
// past the last seen picture the viewer closes and the gallery fades in.
void TGalleryScreen::LoadViewed(TScreenContext& context) {
  CaptureScreen(context.renderer, extraslots::kFadeCapture);
  const TGalleryItem* item = Item(viewedItem);
  // One counter serves the fade between pictures and the fade back to the gallery, so it starts
  // again for both.
  fade = 0;
  if (item && imageIndex < item->seenCount) {
    if (context.renderer)
      LoadPackPicture(*context.renderer, extraslots::kViewed, kPicturePack,
                      item->seenNames[static_cast<size_t>(imageIndex)]);
    viewer = kViewerShow;
    return;
  }
  viewer = kViewerClosed;
  // The next Run draws the gallery and fades the still just captured out over it.
  returning = true;
}

void TGalleryScreen::DrawThumbnails(TScreenContext& context) {
  VOveruv* renderer = context.renderer;
  if (!renderer) return;
  for (int32_t i = 0; i < ItemCount(); ++i) {
    const TScreenButton& b = thumbnails.items[static_cast<size_t>(i)];
    const bool pointed = (thumbnails.hoveredMask & b.id) != 0;
    // Item cannot be null here, because i stays below ItemCount.
    const TGalleryItem& item = *Item(i);
    if (item.seenCount < 1) {
      // The plate sheet is laid out like the screen, so its source corner is the cell's own place;
      // a thumbnail below is read from its corner 0, 0.
      renderer->AddImage(b.drawX, b.drawY, extraslots::kThumbBase, b.drawX, b.drawY, b.drawWidth,
                         b.drawHeight, 1.0f, 0, 0);
    } else {
      renderer->AddImage(b.drawX, b.drawY, extraslots::kThumbFirst + i, 0, 0, b.drawWidth, b.drawHeight, 1.0f,
                         0, 0);
      // Seen items are darkened by half until the pointer is on them.
      if (!pointed) renderer->AddFill(b.drawX, b.drawY, b.drawWidth, b.drawHeight, 0, kShadeOpacity, 0);
    }
    // A scene item has a total of 1, so a count is shown for images alone.
    if (!scenes) DrawCounts(context, b, item);
  }
}

// "seen/total" in the item's lower right corner, each part with a black
// copy one pixel right and down.
void TGalleryScreen::DrawCounts(TScreenContext& context, const TScreenButton& b, const TGalleryItem& item) {
  const std::string total = "/" + std::to_string(item.total);
  const std::string seen = std::to_string(item.seenCount);
  // Placed from the right at 10 pixels a character, half the pitch. For 3 of 12 in a cell at x 45,
  // 204 wide, "/12" starts at 45 + 204 - 4 - 30 = 215 and "3" at 205.
  const int32_t totalX = b.drawX + b.drawWidth - 4 - 10 * static_cast<int32_t>(total.size());
  const int32_t seenX = totalX - 10 * static_cast<int32_t>(seen.size());
  const int32_t y = b.drawY + b.drawHeight - 24;
  const uint32_t seenColour = item.seenCount == item.total ? kCompleteColour : kPartColour;
  VOveruv& renderer = *context.renderer;
  // The black copies go first so that the coloured text lies on top.
  renderer.AddText(seenX + 1, y + 1, kCountFont, seen, kCountPitch, kCountPitch, 0, 1.0f);
  renderer.AddText(totalX + 1, y + 1, kCountFont, total, kCountPitch, kCountPitch, 0, 1.0f);
  renderer.AddText(totalX, y, kCountFont, total, kCountPitch, kCountPitch, kTotalColour, 1.0f);
  renderer.AddText(seenX, y, kCountFont, seen, kCountPitch, kCountPitch, seenColour, 1.0f);
}

// Expects an item with at least one seen picture, which Run has checked.
int32_t TGalleryScreen::OpenItem(TScreenContext& context, int32_t i, TExtrasReport& report) {
  PlaySystemSound(context.sound, kSoundPress);
  viewedItem = i;
  if (!scenes) {
    viewer = kViewerLoad;
    imageIndex = 0;
    // Loads the first picture in this same step, so the next Run already begins its fade.
    LoadViewed(context);
    return kImageGallery;
  }
  s.graphics.ReleaseAll(context.renderer);
  // Silences the title music for the replay; SetUp starts it again afterwards.
  s.music.StopMusic(kTitleMusicChannel);
  // sceneRow is an index into the whole table, not into the page. Image items leave it at -1, so
  // this must stay behind the return above.
  const script::TSceneRow& row = s.tables.scenes[static_cast<size_t>(Item(i)->sceneRow)];
  report.result = kExtrasReplay;
  report.module = row.module;
  // Takes off one leading slash, so "/a/b" becomes "a/b". The test for empty must come first.
  if (!report.module.empty() && report.module[0] == '/') report.module.erase(0, 1);
  CaptureScreen(context.renderer, extraslots::kFadeCapture);
  // When the extras screen is run again, this state calls SetUp with fresh false, which reopens
  // the tab and page left here.
  return kSceneGalleryAfterReplay;
}

int32_t TGalleryScreen::RunControls(TScreenContext& context) {
  const uint32_t fired = controls.firedMask;
  for (int32_t k = 0; k < kTabButtons; ++k) {
    // Compares the whole mask, so a control's id must differ from all the others in the list.
    if (fired == (kTabFirst << k)) {
      ShowPage(context, k, 0);
      return Stay();
    }
  }
  for (int32_t k = 0; k < kPageButtons; ++k) {
    if (fired == (kPageFirst << k)) {
      ShowPage(context, currentTab, k);
      return Stay();
    }
  }
  switch (fired) {
    case kToImageGallery:
      return kImageGallerySetUp;
    case kToSceneGallery:
      return kSceneGallerySetUp;
    case kToMusicRoom:
      return kMusicRoomSetUp;
    case kToTitle:
      // Returns to kTitle rather than kTitleSetUp, so the title is not set up again. The gallery's
      // slots begin at 262, past the title's 256 to 261.
      return kTitle;
    default:
      break;
  }
  const TInputState& in = context.input;
  if (in.rightPressed) {
    PlaySystemSound(context.sound, kSoundClose);
    return kTitle;
  }
  // Turning the wheel down goes forward. In the scene gallery, where the page buttons are
  // disabled, this is the way to further pages: 15 scenes in a tab make two.
  const int32_t step = in.wheel < 0.0f ? 1 : in.wheel > 0.0f ? -1 : 0;
  const int32_t page = currentPage + step;
  // At the first and last page the wheel does nothing: it neither wraps round nor plays the sound.
  if (step != 0 && page >= 0 && page < PageCount()) {
    PlaySystemSound(context.sound, kSoundChange);
    ShowPage(context, currentTab, page);
  }
  return Stay();
}

}  // namespace screens
