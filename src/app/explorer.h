#pragma once
// "orv --explore": the route explorer from the command line. It runs on the
// headless platform with folders of its own (the player's settings and saves
// are never touched), prints a summary, writes the report when asked, and
// fails when the game has a fault.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "app/routeexplorer.h"

class TExplorerRun {
public:
  // The "--max-steps" count, from 1 up; throws std::runtime_error otherwise.
  void SetMaxSteps(std::string_view text);
  // Returns the exit code: 0 clean, 1 a fault was found or the game could
  // not be explored.
  int Run();

  // Empty: the demo game beside the program.
  std::filesystem::path gameFolder;
  // Empty: the report goes to the standard output only.
  std::filesystem::path report;
  int64_t maxSteps = kDefaultExplorerMaxSteps;
  // The program's switches, scanned as the player's command line: -M (and
  // -N) take the music from the game's ripped CD.
  std::string switches;
  // Empty: no text-out file.
  std::filesystem::path textOut;
  // "--lang": the translation whose entries are checked; empty: none.
  std::string language;
};
