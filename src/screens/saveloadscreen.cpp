/*
 * Shows a page of save slots as plates and writes or reads the one pressed, saving and loading
 * being two modes of one screen. Show picks the mode and builds the controls, SetUp builds the
 * plates, and SetPage fills them from the slots through ReadPlate. What ReadPlate stores decides
 * which plates can be pressed for loading, what DrawPlates draws and whether a save asks first. A
 * press is stored in selectedSlot, which Save or Load uses at once or after the reader confirms.
 */
#include "screens/saveloadscreen.h"

#include <cstdio>

#include "config/inputstate.h"
#include "config/settings.h"
#include "graphics/bitmap.h"
#include "graphics/bitmapslots.h"
#include "graphics/voveruv.h"
#include "qelib/codepage.h"
#include "screens/systemscreens.h"
#include "screens/systemsound.h"

namespace screens {

namespace {

// What the controls and an empty plate say, read aloud when reached.
constexpr const char* kBackLabel = "戻る";
constexpr const char* kToLoadLabel = "ロードへ";
constexpr const char* kToSaveLabel = "セーブへ";
constexpr const char* kEmptyPlateLabel = "空き";

constexpr int16_t kSaveBackground = 56;
constexpr int16_t kLoadBackground = 57;
// The control looks of the save screen; the load screen's are one slot on.
constexpr int16_t kControlNormal = 58;
constexpr int16_t kControlRollover = 60;
constexpr int16_t kControlDown = 62;
constexpr int16_t kPlateNormal = 64;
constexpr int16_t kPlateRollover = 65;
constexpr int16_t kPlateDown = 66;
// Two sets of twelve: a new page goes to the set not on screen, so every
// thumbnail item changes and is redrawn.
constexpr int32_t kThumbnailFirst = 67;
constexpr int32_t kThumbnailSource = 1;
constexpr int32_t kThumbnailWidth = 162;
constexpr int32_t kThumbnailHeight = 91;

constexpr uint32_t kBackId = 4;
constexpr uint32_t kModeId = 8;
constexpr int16_t kTabX = 27;
constexpr int16_t kTabStep = 60;
constexpr int16_t kTabY = 651;
constexpr int16_t kTabWidth = 53;
constexpr int16_t kTabHeight = 43;

// The plate's hit and draw rectangle around its grid position.
constexpr int16_t kPlateLeft = -11;
constexpr int16_t kPlateTop = -9;
constexpr int16_t kPlateWidth = 382;
constexpr int16_t kPlateHeight = 112;
constexpr std::array<int16_t, 3> kPlateColumns = {51, 459, 868};
constexpr std::array<int16_t, 4> kPlateRows = {131, 263, 395, 527};

// Offsets are from the plate's grid position: the number of plate 0, at (51, 131), starts at (363,
// 147).
struct TPlateText {
  int32_t dx, dy, fontSlot, pitch;
};
constexpr TPlateText kNumberText{312, 16, 4, 24};
constexpr TPlateText kDateText{256, 50, 3, 20};
constexpr TPlateText kTimeText{292, 72, 5, 16};
constexpr uint32_t kPlateTextColour = 0x808080;

constexpr std::string_view kFullWidthDigits = "０１２３４５６７８９";
constexpr size_t kDigitBytes = 3;  // each one in UTF-8

// Plates run row by row: plate 7 is in column 1, row 2, at (459, 395).
int16_t PlateX(int32_t index) { return kPlateColumns[size_t(index) % kPlateColumns.size()]; }
int16_t PlateY(int32_t index) { return kPlateRows[size_t(index) / kPlateColumns.size()]; }

// The slot number as two (or more) full-width digits, in code page 932.
std::string FullWidthNumber(int32_t number) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", number);
  std::string utf8;
  // Number 7 is written as 07, whose digits are cut from byte offsets 0 and 21. A minus sign has
  // no entry, so the number must not be negative.
  for (const char* d = digits; *d; ++d)
    utf8 += kFullWidthDigits.substr(size_t(*d - '0') * kDigitBytes, kDigitBytes);
  return qelib::Utf8ToCp932(utf8);
}

void AddPlateText(VOveruv& renderer, int32_t x, int32_t y, const TPlateText& place, std::string_view text) {
  if (text.empty()) return;
  renderer.AddText(x + place.dx, y + place.dy, place.fontSlot, text, place.pitch, place.pitch,
                   kPlateTextColour, 1.0f);
}

}  // namespace

TSaveLoadScreen::TSaveLoadScreen(TSystemScreens& stack, TSaveLoadServices given, int32_t& shownPage)
    : screens(stack), services(std::move(given)), page(shownPage) {}

// The mode has to be set before MakeControls, which chooses looks and label by it. The mode button
// comes back here to swap save and load.
void TSaveLoadScreen::Show(bool save, bool locked) {
  saveMode = save;
  modeLocked = locked;
  MakeControls();
  screens.Open(*this);
}

void TSaveLoadScreen::MakeControls() {
  // Save uses slots 58, 60 and 62, load 59, 61 and 63.
  const int16_t shift = saveMode ? 0 : 1;
  const auto control = [&](uint32_t id, int16_t x, int16_t y, int16_t width, int16_t height, int16_t sound) {
    TScreenButton button;
    button.id = id;
    button.Place(x, y, width, height);
    button.SheetLooks(int16_t(kControlNormal + shift), int16_t(kControlRollover + shift),
                      int16_t(kControlDown + shift), -1);
    button.pressSound = sound;
    button.fireOnRelease = true;
    return button;
  };
  controls.items.clear();
  for (int32_t tab = 0; tab < kSaveLoadPages; ++tab) {
    TScreenButton button =
        control(1u << tab, int16_t(kTabX + kTabStep * tab), kTabY, kTabWidth, kTabHeight, kSoundChange);
    button.label = "ページ" + std::to_string(tab + 1);
    button.isOn = [this, tab](TScreenContext&, uint32_t) { return page == tab; };
    button.onClick = [this, tab](TScreenContext& context, uint32_t) { SetPage(context, tab, false); };
    controls.items.push_back(std::move(button));
  }
  TScreenButton back = control(kBackId, 1167, 650, 83, 44, kSoundPress);
  back.label = kBackLabel;
  back.onClick = [this](TScreenContext&, uint32_t) { screens.Close(nullptr); };
  controls.items.push_back(std::move(back));
  TScreenButton mode = control(kModeId, 1000, 27, 250, 67, kSoundPress);
  mode.label = saveMode ? kToLoadLabel : kToSaveLabel;
  // A locked mode cannot be left. Saving can switch to loading unless noInterrupt says otherwise,
  // and loading to saving only outside LogMode.
  mode.isEnabled = [this](TScreenContext& context, uint32_t) {
    if (modeLocked) return false;
    return saveMode ? !(services.noInterrupt && services.noInterrupt()) : !context.settings.LogMode;
  };
  mode.onClick = [this](TScreenContext&, uint32_t) { Show(!saveMode, modeLocked); };
  controls.items.push_back(std::move(mode));
}

void TSaveLoadScreen::SetUp(TScreenContext& context) {
  plateButtons.items.clear();
  for (int32_t i = 0; i < kPlatesPerPage; ++i) {
    TScreenButton plate;
    plate.id = 1u << (2 * i);
    plate.Place(int16_t(PlateX(i) + kPlateLeft), int16_t(PlateY(i) + kPlateTop), kPlateWidth, kPlateHeight);
    plate.SheetLooks(kPlateNormal, kPlateRollover, kPlateDown, kPlateNormal);
    plate.pressSound = kSoundPress;
    plate.fireOnRelease = true;
    // A save needs a state to write: before the story's first message there
    // is none, and a forced save would write an empty one.
    plate.isEnabled = [this, i](TScreenContext&, uint32_t) {
      return saveMode ? services.savePointHeld && services.savePointHeld() : plates[size_t(i)].exists;
    };
    plate.onClick = [this, i](TScreenContext& context, uint32_t) { PressPlate(context, i); };
    plateButtons.items.push_back(std::move(plate));
  }
  controls.Reset();
  plateButtons.Reset();
  // Forced, because the page passed is the current one and SetPage would return early. It follows
  // the building of the plates, since ReadPlate writes their labels.
  SetPage(context, page, true);
  setUp = true;
}

void TSaveLoadScreen::SetPage(TScreenContext& context, int32_t n, bool force) {
  // Wraps both ways: -1 becomes the last page, and one past the last becomes 0.
  const int32_t p = (n % kSaveLoadPages + kSaveLoadPages) % kSaveLoadPages;
  if (p == page && !force) return;
  // Switched before the plates are read, because ThumbnailSlot already has to name the new set.
  thumbnailSet = 1 - thumbnailSet;
  // Plate 3 of page 1 is slot 12 + 3 = 15, counted from 0.
  for (int32_t i = 0; i < kPlatesPerPage; ++i) ReadPlate(context, i, kPlatesPerPage * p + i);
  page = p;
}

void TSaveLoadScreen::ReadPlate(TScreenContext& context, int32_t index, int32_t slot) {
  TPlate& plate = plates[size_t(index)];
  TBitmap thumbnail;
  // slotCaption also fills in whether the slot exists and its thumbnail; without that service the
  // plate counts as empty.
  const qelib::TString text = services.slotCaption ? services.slotCaption(slot, plate.exists, thumbnail) : "";
  if (!services.slotCaption) plate.exists = false;
  plate.numberText = FullWidthNumber(slot + 1);
  // A text of the form A - B is split at the first separator, A being date and time. With no
  // separator the whole text is taken for the date and time, and the caption stays empty.
  const size_t dash = text.find(" - ");
  plate.dateTimeText = plate.exists ? text.substr(0, dash) : "";
  plate.captionText = plate.exists && dash != std::string::npos ? text.substr(dash + 3) : "";
  if (size_t(index) < plateButtons.items.size()) {
    // The label is UTF-8 while the plate texts are in code page 932, hence the conversion.
    plateButtons.items[size_t(index)].label =
        qelib::Cp932ToUtf8(plate.numberText) + " " +
        (plate.exists ? qelib::Cp932ToUtf8(plate.dateTimeText + " " + plate.captionText) : kEmptyPlateLabel);
  }
  VOveruv* renderer = context.renderer;
  if (!renderer) return;
  // A slot without a thumbnail gives its picture slot back, so no earlier picture stays in it.
  if (plate.exists && thumbnail.Width() > 0) {
    CopyBitmapToSlot(renderer->ImageSlots(), ThumbnailSlot(index), thumbnail, 0, 0, thumbnail.Width(),
                     thumbnail.Height());
  } else {
    renderer->ReleaseSlot(ThumbnailSlot(index));
  }
  TFontSlots& fonts = renderer->Fonts();
  fonts.EnsureString(kNumberText.fontSlot, plate.numberText);
  // Date and time share one string, so each of the two fonts is given the whole of it though it
  // draws only one part.
  fonts.EnsureString(kDateText.fontSlot, plate.dateTimeText);
  fonts.EnsureString(kTimeText.fontSlot, plate.dateTimeText);
}

int32_t TSaveLoadScreen::ThumbnailSlot(int32_t index) const {
  // Set 0 uses slots 67 to 78 and set 1 uses 79 to 90.
  return kThumbnailFirst + kPlatesPerPage * thumbnailSet + index;
}

void TSaveLoadScreen::Run(TScreenContext& context) {
  if (!setUp) SetUp(context);
  if (context.renderer)
    context.renderer->AddImage(0, 0, saveMode ? kSaveBackground : kLoadBackground, 1.0f, 0, 0);
  // Turned before the buttons run, so tabs and plates already work on the new page in this step.
  TurnByWheel(context);
  controls.Prepare();
  controls.Run(context);
  plateButtons.Prepare();
  plateButtons.Run(context);
  DrawPlates(context);
  // A click handled above may already have closed this screen; the right press then must not close
  // a second time.
  if (context.input.rightPressed && screens.Showing(*this)) screens.Close(context.sound);
}

// Towards the user: the next page; away: the previous one.
void TSaveLoadScreen::TurnByWheel(TScreenContext& context) {
  const float wheel = context.input.wheel;
  if (wheel == 0.0f) return;
  PlaySystemSound(context.sound, kSoundChange);
  SetPage(context, wheel < 0.0f ? page + 1 : page - 1, false);
}

void TSaveLoadScreen::DrawPlates(TScreenContext& context) const {
  if (!context.renderer) return;
  VOveruv& renderer = *context.renderer;
  for (int32_t i = 0; i < kPlatesPerPage; ++i) {
    const TPlate& plate = plates[size_t(i)];
    if (!plate.exists) continue;
    const int32_t x = PlateX(i);
    const int32_t y = PlateY(i);
    // One pixel is left out at the thumbnail's left and top, and the position moves by the same
    // one, so the rest stays aligned with the plate.
    renderer.AddImage(x + 1, y + 1, ThumbnailSlot(i), kThumbnailSource, kThumbnailSource, kThumbnailWidth,
                      kThumbnailHeight, 1.0f, 0, 0);
    const std::string_view stamp = plate.dateTimeText;
    // Without a blank the whole stamp is drawn as the date, and no time is drawn.
    const size_t blank = stamp.find(' ');
    AddPlateText(renderer, x, y, kNumberText, plate.numberText);
    AddPlateText(renderer, x, y, kDateText, stamp.substr(0, blank));
    AddPlateText(renderer, x, y, kTimeText, blank == std::string_view::npos ? "" : stamp.substr(blank + 1));
  }
}

void TSaveLoadScreen::PressPlate(TScreenContext& context, int32_t index) {
  // Stored before the question, because Save and Load take their slot from here when the answer
  // comes later.
  selectedSlot = kPlatesPerPage * page + index;
  if (!saveMode) {
    screens.Confirm(
        context, kLoadQuestion, [this](TScreenContext& c) { Load(c); }, false);
  } else if (plates[size_t(index)].exists) {
    screens.Confirm(
        context, kOverwriteQuestion, [this](TScreenContext& c) { Save(c); }, false);
  } else {
    Save(context);
  }
}

// The screen stays open with the new thumbnail and time.
void TSaveLoadScreen::Save(TScreenContext& context) {
  if (services.save) services.save(selectedSlot);
  context.menusChanged = true;
  // Reads the page again, which brings in the slot just written.
  SetUp(context);
}

// The screen closes after a load; one that failed tells the player why
// nothing changed.
void TSaveLoadScreen::Load(TScreenContext& context) {
  // A missing load service counts as a failed load, which gives a notice and does not close the
  // screen.
  const bool loaded = services.load && services.load(selectedSlot);
  context.menusChanged = true;
  if (!loaded) {
    screens.Notify(kLoadFailedNotice);
  } else if (screens.Asking()) {
    screens.ReturnToStory();
  } else {
    screens.Close(nullptr);
  }
}

}  // namespace screens
