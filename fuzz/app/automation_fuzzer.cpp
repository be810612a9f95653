// Feeds arbitrary text to the automation input-script parser, line by line as
// --input reads it: a line is accepted or refused, never misread.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/automationscript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (std::string line; std::getline(in, line);) {
    int32_t frame = 0;
    std::vector<TAutomationAction> actions;
    if (ParseAutomationLine(line, frame, actions) && !actions.empty() && frame < 0) std::abort();
  }
  return 0;
}
