#pragma once
// What the route explorer found, and its report: readable text, or JSON when
// the report file's name ends in ".json". Texts are UTF-8.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct TExplorerReport {
  // One fault: where it is (module and code offset, or the branch point)
  // and what is wrong.
  struct TFault {
    std::string where;
    std::string what;
  };

  // Messages of the game's modules that no route showed.
  std::vector<TFault> unreachedMessages;
  // Targets (choices, links, jumps, calls) that name no module or no
  // instruction.
  std::vector<TFault> missingTargets;
  // Pictures, sounds, voices and movies a reached command names that are
  // not there.
  std::vector<TFault> missingFiles;
  // Saves taken at branch points that could not be loaded or that came back
  // as a different state (the first differing dump line).
  std::vector<TFault> badSaves;
  // Script errors, file errors, and routes that neither branched nor ended.
  std::vector<TFault> scriptErrors;

  // With a translation played: its language and the texts it leaves in the
  // original (no entry or an empty one, a fuzzy one, or one refused because
  // its {n} references or links differ from the original's or it was written
  // for another original). They are no faults of the game.
  std::string language;
  std::vector<TFault> untranslated;
  std::vector<TFault> fuzzy;
  std::vector<TFault> refused;

  int64_t routes = 0;
  int64_t branchPoints = 0;
  int64_t messagesTotal = 0;
  int64_t messagesReached = 0;
  // Message instructions run on every route, repeats included.
  int64_t messagesShown = 0;
  int64_t steps = 0;

  int64_t FaultCount() const;
  std::string Text() const;
  std::string Json() const;
  // Writes Json() for a ".json" name, Text() otherwise; false when the file
  // cannot be written.
  bool Write(const std::filesystem::path& file) const;
};
