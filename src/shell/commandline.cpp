/*
 * Scans the command line once into a set of switches, which can then be laid over the stored
 * settings.
 */
#include "shell/commandline.h"

#include <cctype>

#include "config/settings.h"

namespace {

// "-X" takes the rest of the line as name=value; only "logwidth" is known.
void ParseTunable(std::string_view rest, TCommandLine& result) {
  const size_t eq = rest.find('=');
  if (eq == std::string_view::npos || rest.substr(0, eq) != "logwidth") return;
  int64_t value = 0;
  bool negative = false;
  size_t i = eq + 1;
  if (i < rest.size() && rest[i] == '-') {
    negative = true;
    ++i;
  }
  for (; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i])); ++i) {
    // Keeps the low 32 bits after each digit, so a long number wraps instead of overflowing:
    // 4294967295 ends up as -1. No digits at all gives 0.
    value = (value * 10 + (rest[i] - '0')) & 0xFFFFFFFF;
  }
  result.logWidth = static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

TCommandLine ParseCommandLine(std::string_view line) {
  TCommandLine result;
  // Stops one short of the end because a switch needs a letter after its dash.
  for (size_t i = 0; i + 1 < line.size(); ++i) {
    if (line[i] != '-') continue;
    switch (std::toupper(static_cast<unsigned char>(line[i + 1]))) {
      case 'D':
        result.directDrawOff = true;
        break;
      case 'F':
        result.fullScreen = true;
        break;
      case 'M':
        result.cdMusic = true;
        break;
      case 'N':
        result.cdListLocal = true;
        break;
      case 'O':
        result.overlappedOff = true;
        break;
      case 'T':
        result.trace = true;
        break;
      case 'W':
        result.stayWindowed = true;
        break;
      case 'X':
        ParseTunable(line.substr(i + 2), result);
        // The rest belongs to this switch, so in "-Xlogwidth=80 -F" the F is not seen.
        return result;
      default:
        break;
    }
  }
  return result;
}

// An absent switch leaves its stored setting alone.
void TCommandLine::ApplyTo(TSettings& settings) const {
  if (directDrawOff) settings.UseDirectDraw = false;
  if (fullScreen) settings.FullScreenMode = true;
  if (overlappedOff) settings.UseOverlappedRead = false;
}
