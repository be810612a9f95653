#pragma once
// The menu bar the player sees: the program's menu template with its
// dynamic popups filled in (character voices, fonts, the save and load pages,
// the quick-load captions), and its check marks and grayed items kept in step
// with the settings and the game state. The display gets the model again
// only when something in it changed.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "platform/platform.h"
#include "resources/commandids.h"
#include "shell/displaymodes.h"
#include "shell/savemenuservices.h"
#include "shell/shellstate.h"

// The contents of the popups that depend on the game and the machine.
struct TMenuSources {
  // One per CVList bit, in bit order (UTF-8).
  std::vector<std::string> characterNames;
  // The installed Japanese font families (code page 932), in menu order.
  std::vector<qelib::TString> fontNames;
  // The language items: the game's own first, then one per translation
  // (UTF-8), and which of them is played.
  std::vector<std::string> languages;
  std::function<int32_t()> languagePlayed;
};

class TMenuBar {
public:
  TMenuBar(platform::TDisplay& display, const TSettings& settings, const TShellState& state,
           const TDisplayModes& modes, const TSaveMenuServices& saves, TMenuSources sources);

  // Reads the captions of the save, load and quick-load items from the slot
  // files and publishes the menu.
  void RefreshSlotMenus();
  // Sets check marks and grayed items from the settings and the game state;
  // the slot captions are read again when loading becomes allowed or
  // forbidden.
  void Update();
  // A grayed item cannot be chosen, by menu, accelerator or automation.
  bool Grayed(int32_t id) const;

  const platform::TMenuModel& Model() const { return model; }
  const std::vector<qelib::TString>& FontNames() const { return sources.fontNames; }

private:
  void ExpandDynamicPopups(std::vector<platform::TMenuItem>& items);
  void ReadSlotCaptions();
  bool SaveAllowedNow() const;
  // True when a check mark or grayed state changed.
  bool RefreshFlags();
  // True when anything the check marks and grayed items follow differs from
  // what the last RefreshFlags saw.
  bool FlagInputsChanged() const;
  bool Checked(int32_t id) const;
  bool StateGrayed(int32_t id, bool& grayed) const;
  void Publish();

  platform::TDisplay& display;
  const TSettings& settings;
  const TShellState& state;
  const TDisplayModes& modes;
  const TSaveMenuServices& saves;
  TMenuSources sources;
  platform::TMenuModel model;
  std::array<bool, cmd::kSlotItems> slotExists{};
  std::array<bool, cmd::kQuickLoadCount> quickExists{};
  bool saveAllowed = false;
  bool loadAllowed = true;
  // What the last RefreshFlags saw, so that a frame that changed none of it
  // does not walk the menu tree.
  struct TFlagInputs {
    TSettings settings;
    bool fullScreen = false;
    bool saveAllowed = false;
    bool moviePlaying = false;
    bool capture = false;
  };
  TFlagInputs seen;
};

// Calls visit for every item of the tree, popups before their children.
template <typename TItems, typename TVisit>
void ForEachMenuItem(TItems& items, const TVisit& visit) {
  for (auto& item : items) {
    visit(item);
    ForEachMenuItem(item.children, visit);
  }
}
