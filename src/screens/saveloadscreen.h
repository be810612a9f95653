#pragma once
// The save and load screens: the 60 save slots as five pages of twelve
// plates, each with the slot's thumbnail, its number in full-width digits and
// the date and time it was written. A plate saves into its slot (asking first
// when the slot is in use) or loads it (asking first); tabs and the wheel
// turn the pages, which wrap around; a button switches between the two
// modes, another (or a right click) closes the screen. The page shown is
// kept while the screen is closed.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "qelib/tstring.h"
#include "screens/screen.h"
#include "screens/screenbutton.h"

class TBitmap;

namespace screens {

class TSystemScreens;

constexpr int32_t kSaveLoadPages = 5;
constexpr int32_t kPlatesPerPage = 12;
constexpr std::string_view kOverwriteQuestion = "OVERWRITE_DATA:上書きしますか？";
constexpr std::string_view kLoadQuestion = "LOAD_DATA:ロードしますか？";
constexpr std::string_view kLoadFailedNotice =
    "LOAD_FAILED:ロードできませんでした。\nデータが壊れているようです。";

// What the screen needs of the running game's saves.
struct TSaveLoadServices {
  // The slot's text with its date ("YYYY/MM/DD hh:mm:ss - caption"), whether
  // its file exists, and its thumbnail when it has one.
  std::function<qelib::TString(int32_t slot, bool& exists, TBitmap& thumbnail)> slotCaption;
  // Writes the game into the slot even where the scripts would not save;
  // true when the file was written.
  std::function<bool(int32_t slot)> save;
  // Loads the slot and prepares the story to resume from it; false, the
  // game unchanged, when the file could not be loaded.
  std::function<bool(int32_t slot)> load;
  // A save point is held: there is a state to write.
  std::function<bool()> savePointHeld;
  std::function<bool()> noInterrupt;
};

class TSaveLoadScreen : public TScreen {
public:
  // page is the page shown, kept by the owner while the screen is closed
  // (the program keeps it from run to run).
  TSaveLoadScreen(TSystemScreens& screens, TSaveLoadServices services, int32_t& page);

  // Opens (or re-opens) the screen in save or load mode; locked keeps it
  // from switching modes (the title's load screen).
  void Show(bool save, bool locked);
  void Open() override { setUp = false; }
  void Run(TScreenContext& context) override;

  bool SaveMode() const { return saveMode; }
  int32_t Page() const { return page; }

  // What a plate of the current page shows, in code page 932.
  struct TPlate {
    bool exists = false;
    std::string numberText;
    std::string dateTimeText;
    std::string captionText;
  };
  const TPlate& Plate(int32_t index) const { return plates[size_t(index)]; }

private:
  void MakeControls();
  void SetUp(TScreenContext& context);
  // Shows page n, wrapping around; reads the page's slots when it changes
  // or force is set.
  void SetPage(TScreenContext& context, int32_t n, bool force);
  void ReadPlate(TScreenContext& context, int32_t index, int32_t slot);
  void TurnByWheel(TScreenContext& context);
  void DrawPlates(TScreenContext& context) const;
  void PressPlate(TScreenContext& context, int32_t index);
  void Save(TScreenContext& context);
  void Load(TScreenContext& context);
  int32_t ThumbnailSlot(int32_t index) const;

  TSystemScreens& screens;
  TSaveLoadServices services;
  TButtonList controls;
  TButtonList plateButtons;
  std::array<TPlate, kPlatesPerPage> plates;
  bool saveMode = true;
  bool modeLocked = false;
  bool setUp = false;
  int32_t& page;
  int32_t thumbnailSet = 0;
  int32_t selectedSlot = 0;
};

}  // namespace screens
