#pragma once
// The menu bar as the program defines it: every popup, item and separator in
// Japanese with its mnemonic markers and accelerator texts. Four items stand
// for popups the shell builds at run time (kSaveMenu, kLoadMenu, kFontMenu,
// kCharacterVoiceMenu); their places are kept here so the menu reads in
// order. Check marks and grayed states are the shell's; the template only
// grays the items that are never enabled.
#include <cstdint>
#include <string>

#include "platform/ui.h"

// The popups of the save and load menus: six pages of ten slots.
constexpr int32_t kSlotPages = 6;
constexpr int32_t kSlotsPerPage = 10;

constexpr const char* kSaveMenuText = "セーブ";
constexpr const char* kLoadMenuText = "ロード";
constexpr const char* kFontMenuText = "フォント指定(&F)";
constexpr const char* kCharacterVoiceMenuText = "キャラクターボイス";
constexpr const char* kLanguageMenuText = "言語 / Language(&L)";
// "ページ" followed by the page number from 1.
std::string SlotPageText(int32_t page);
// The first quick-load item shows its accelerator after the caption.
constexpr const char* kNewestQuickLoadFormat = "%s\tCtrl+L";

platform::TMenuModel MenuTemplate();

// Building blocks of menu trees.
platform::TMenuItem MenuItem(int32_t id, std::string text);
platform::TMenuItem MenuPopup(std::string text, std::vector<platform::TMenuItem> children);
