#pragma once
// The translations a run of the program offers (the files of the game's and
// the user's "translations" folders) and the one it plays, which the menu
// switches; the story reads through Played() and so follows every switch.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "translate/translator.h"

class TTranslations {
public:
  // Plays the language asked for ("--lang"), else the environment's unless
  // fromEnvironment is false (automation, which runs the same everywhere).
  TTranslations(std::vector<std::filesystem::path> roots, const std::string& requested, bool fromEnvironment,
                translate::TReport report);

  translate::TTranslator& Played() { return played; }
  // The menu's items: the game's own language, then each translation's code.
  std::vector<std::string> MenuItems() const;
  int32_t PlayedItem() const;
  // Plays the menu item's language.
  void Play(int32_t item);

private:
  std::vector<std::filesystem::path> roots;
  std::vector<std::string> languages;
  translate::TReport report;
  translate::TTranslator played;
};
