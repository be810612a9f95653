#pragma once
// The menu items that stand for a setting, as one table: choosing an item
// flips a boolean, assigns one value to an integer or flips one bit of a bit
// mask, and the item is checked while the setting says so. The same rows
// drive the commands and the check marks, so the two cannot disagree.
#include <cstdint>
#include <functional>
#include <span>

#include "config/settings.h"
#include "shell/commandrouter.h"

struct TSettingItem {
  enum class TKind : uint8_t {
    Toggle,          // flips flag; checked while it is true
    InvertedToggle,  // flips flag; checked while it is false
    Value,           // number = value; checked while they are equal
    Bit,             // flips bit value of number; checked while it is set
  };
  int32_t id;
  TKind kind;
  bool TSettings::*flag = nullptr;
  int32_t TSettings::*number = nullptr;
  int32_t value = 0;
};

std::span<const TSettingItem> SettingItems();
// The row of a command id; null when the id is not a setting's item.
const TSettingItem* FindSettingItem(int32_t id);
bool SettingItemChecked(const TSettingItem& item, const TSettings& settings);

// Registers every row's command. fontsChanged runs after a change of the
// font width, decoration, text size or contrast, so the font slots are
// rebuilt.
void RegisterSettingCommands(TCommandRouter& router, TSettings& settings, std::function<void()> fontsChanged);
