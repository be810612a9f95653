#pragma once
// The program's switches: "-" and a letter, case-insensitive, scanned
// character by character over the whole command line.
#include <cstdint>
#include <optional>
#include <string_view>

class TSettings;

struct TCommandLine {
  bool directDrawOff = false;       // -D
  bool fullScreen = false;          // -F
  bool cdMusic = false;             // -M
  bool cdListLocal = false;         // -N
  bool overlappedOff = false;       // -O
  bool trace = false;               // -T
  bool stayWindowed = false;        // -W
  std::optional<int32_t> logWidth;  // -Xlogwidth=N

  // Switches that change a setting change the persistent record, so they
  // are saved at exit like any other change.
  void ApplyTo(TSettings& settings) const;
};

TCommandLine ParseCommandLine(std::string_view line);
