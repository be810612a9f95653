/*
 * Builds the menu model from the template and keeps its captions, check marks and grayed items
 * current. The constructor replaces the placeholder popups, then RefreshSlotMenus reads the
 * captions, sets the flags and hands the model to the display. After that Update compares the
 * settings and game state with what was last seen and walks the tree only on a difference. It does
 * not look for changed slot files, so whoever saves or loads has to call RefreshSlotMenus.
 */
#include "shell/menubar.h"

#include <cstdio>
#include <utility>

#include "qelib/codepage.h"
#include "resources/menutemplate.h"
#include "shell/settingcommands.h"

namespace {

using platform::TMenuItem;

bool InRange(int32_t id, int32_t first, int32_t count) { return id >= first && id < first + count; }

// Six pages of ten slots; the items show the slot numbers until the captions
// are read.
TMenuItem SlotPopup(const char* text, int32_t firstId) {
  std::vector<TMenuItem> pages;
  for (int32_t page = 0; page < kSlotPages; ++page) {
    std::vector<TMenuItem> slots;
    for (int32_t i = 0; i < kSlotsPerPage; ++i) {
      // With both counted from 0, item 3 of page 2 is slot 23: it shows 24 and has the id firstId
      // + 23.
      const int32_t slot = page * kSlotsPerPage + i;
      char number[8];
      std::snprintf(number, sizeof number, "%02d", slot + 1);
      slots.push_back(MenuItem(firstId + slot, number));
    }
    pages.push_back(MenuPopup(SlotPageText(page), std::move(slots)));
  }
  return MenuPopup(text, std::move(pages));
}

// An item's id is firstId plus its index in names. Checked and the font command turn the id back
// into that index, so the source list has to keep its order.
TMenuItem ListPopup(const char* text, int32_t firstId, const std::vector<std::string>& names) {
  std::vector<TMenuItem> items;
  for (size_t i = 0; i < names.size(); ++i)
    items.push_back(MenuItem(firstId + static_cast<int32_t>(i), names[i]));
  return MenuPopup(text, std::move(items));
}

// Only the shown text is converted. sources.fontNames stays in code page 932, because Checked
// compares it with settings.FontName and the font command copies it there.
std::vector<std::string> Utf8Names(const std::vector<qelib::TString>& names) {
  std::vector<std::string> converted;
  for (const qelib::TString& name : names) converted.push_back(qelib::Cp932ToUtf8(name));
  return converted;
}

}  // namespace

TMenuBar::TMenuBar(platform::TDisplay& displayManager, const TSettings& settingsRecord,
                   const TShellState& shellState, const TDisplayModes& displayModes,
                   const TSaveMenuServices& saveServices, TMenuSources popupSources)
    : display(displayManager),
      settings(settingsRecord),
      state(shellState),
      modes(displayModes),
      saves(saveServices),
      sources(std::move(popupSources)),
      model(MenuTemplate()) {
  ExpandDynamicPopups(model.popups);
  // RefreshSlotMenus grays the load items by loadAllowed, so this has to be set first.
  loadAllowed = !state.moviePlaying;
  RefreshSlotMenus();
}

void TMenuBar::ExpandDynamicPopups(std::vector<TMenuItem>& items) {
  for (TMenuItem& item : items) {
    switch (item.id) {
      case cmd::kSaveMenu:
        item = SlotPopup(kSaveMenuText, cmd::kSaveSlotFirst);
        break;
      case cmd::kLoadMenu:
        item = SlotPopup(kLoadMenuText, cmd::kLoadSlotFirst);
        break;
      case cmd::kFontMenu:
        item = ListPopup(kFontMenuText, cmd::kFontFirst, Utf8Names(sources.fontNames));
        break;
      case cmd::kLanguageMenu:
        item = ListPopup(kLanguageMenuText, cmd::kLanguageFirst, sources.languages);
        break;
      case cmd::kCharacterVoiceMenu:
        item = ListPopup(kCharacterVoiceMenuText, cmd::kCharacterVoiceFirst, sources.characterNames);
        break;
      default:
        ExpandDynamicPopups(item.children);
        break;
    }
  }
}

void TMenuBar::RefreshSlotMenus() {
  // Also called when the story changes, which changes whether saving is allowed.
  saveAllowed = SaveAllowedNow();
  if (saves.slotCaption) ReadSlotCaptions();
  RefreshFlags();
  // Published even when RefreshFlags reports no change, because a caption may be new.
  Publish();
}

// Reads the slots first and then walks the tree once, since a numbered caption belongs to both a
// save and a load item. The existence flags gathered here decide which load items StateGrayed
// leaves enabled, so RefreshFlags has to run afterwards.
void TMenuBar::ReadSlotCaptions() {
  std::array<std::string, cmd::kSlotItems> slotTexts;
  std::array<std::string, cmd::kQuickLoadCount> quickTexts;
  for (int32_t s = 0; s < cmd::kSlotItems; ++s) {
    bool exists = false;
    slotTexts[s] = qelib::Cp932ToUtf8(saves.slotCaption(TSaveMenuServices::kNumberedBase, s, exists));
    slotExists[s] = exists;
  }
  for (int32_t i = 0; i < cmd::kQuickLoadCount; ++i) {
    bool exists = false;
    quickTexts[i] = qelib::Cp932ToUtf8(saves.slotCaption(TSaveMenuServices::kQuickBase, i, exists));
    quickExists[i] = exists;
  }
  char newest[512];
  std::snprintf(newest, sizeof newest, kNewestQuickLoadFormat, quickTexts[0].c_str());
  quickTexts[0] = newest;
  ForEachMenuItem(model.popups, [&](TMenuItem& item) {
    if (InRange(item.id, cmd::kSaveSlotFirst, cmd::kSlotItems))
      item.text = slotTexts[item.id - cmd::kSaveSlotFirst];
    if (InRange(item.id, cmd::kLoadSlotFirst, cmd::kSlotItems))
      item.text = slotTexts[item.id - cmd::kLoadSlotFirst];
    if (InRange(item.id, cmd::kQuickLoadFirst, cmd::kQuickLoadCount))
      item.text = quickTexts[item.id - cmd::kQuickLoadFirst];
  });
}

// Without the callback, saving counts as forbidden.
bool TMenuBar::SaveAllowedNow() const { return saves.saveAllowed && saves.saveAllowed(); }

void TMenuBar::Update() {
  saveAllowed = SaveAllowedNow();
  // loadAllowed is kept opposite to moviePlaying, so equal values mean that a movie has started or
  // ended since. At a start both are true: loadAllowed turns false and the captions are read
  // again.
  if (loadAllowed == state.moviePlaying) {
    loadAllowed = !state.moviePlaying;
    RefreshSlotMenus();
  } else if (FlagInputsChanged() && RefreshFlags()) {
    Publish();
  }
}

// A new input of Checked or StateGrayed has to be compared here and recorded in RefreshFlags, or
// Update will not notice it change. Slot existence needs no entry, because RefreshSlotMenus
// refreshes the flags itself.
bool TMenuBar::FlagInputsChanged() const {
  return !settings.Equals(seen.settings) || modes.FullScreen() != seen.fullScreen ||
         saveAllowed != seen.saveAllowed || state.moviePlaying != seen.moviePlaying ||
         bool(saves.capture) != seen.capture;
}

bool TMenuBar::RefreshFlags() {
  seen.settings.CopyFrom(settings);
  seen.fullScreen = modes.FullScreen();
  seen.saveAllowed = saveAllowed;
  seen.moviePlaying = state.moviePlaying;
  seen.capture = bool(saves.capture);
  bool changed = false;
  ForEachMenuItem(model.popups, [&](TMenuItem& item) {
    if (item.id == 0) return;
    const bool checked = Checked(item.id);
    bool grayed = item.grayed;
    // StateGrayed leaves grayed alone for items it does not govern, so starting from the item's
    // own value keeps the graying it already had.
    StateGrayed(item.id, grayed);
    changed = changed || checked != item.checked || grayed != item.grayed;
    item.checked = checked;
    item.grayed = grayed;
  });
  return changed;
}

bool TMenuBar::Checked(int32_t id) const {
  if (const TSettingItem* item = FindSettingItem(id)) return SettingItemChecked(*item, settings);
  if (id == cmd::kFullScreen) return modes.FullScreen();
  // A resolution is checked only while WindowWidth is 0; the item at kResolutionFirst + 2 then
  // stands for ScreenResolution 2.
  if (InRange(id, cmd::kResolutionFirst, kResolutionCount))
    return settings.WindowWidth == 0 && settings.ScreenResolution == id - cmd::kResolutionFirst;
  if (InRange(id, cmd::kFontFirst, static_cast<int32_t>(sources.fontNames.size())))
    return sources.fontNames[static_cast<size_t>(id - cmd::kFontFirst)] == settings.FontName;
  if (InRange(id, cmd::kLanguageFirst, static_cast<int32_t>(sources.languages.size())))
    return sources.languagePlayed && sources.languagePlayed() == id - cmd::kLanguageFirst;
  return false;
}

// The items whose state follows the game: saving needs a save point, loading
// needs the file and no movie, the capture needs no movie. False for items
// the game state does not touch.
bool TMenuBar::StateGrayed(int32_t id, bool& grayed) const {
  if (InRange(id, cmd::kSaveSlotFirst, cmd::kSlotItems) || id == cmd::kQuickSave) {
    grayed = !saveAllowed;
  } else if (InRange(id, cmd::kLoadSlotFirst, cmd::kSlotItems)) {
    grayed = !(loadAllowed && slotExists[static_cast<size_t>(id - cmd::kLoadSlotFirst)]);
  } else if (InRange(id, cmd::kQuickLoadFirst, cmd::kQuickLoadCount)) {
    grayed = !(loadAllowed && quickExists[static_cast<size_t>(id - cmd::kQuickLoadFirst)]);
  } else if (id == cmd::kCapture) {
    grayed = state.moviePlaying || !saves.capture;
  } else {
    return false;
  }
  return true;
}

// Answers from the flags stored in the model, not from the live state. An id that no item has
// counts as not grayed, and separators are passed over.
bool TMenuBar::Grayed(int32_t id) const {
  bool grayed = false;
  ForEachMenuItem(model.popups, [&](const TMenuItem& item) {
    if (item.id == id && !item.separator) grayed = item.grayed;
  });
  return grayed;
}

void TMenuBar::Publish() { display.SetMenu(model); }
