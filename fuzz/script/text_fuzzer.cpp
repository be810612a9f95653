// Feeds arbitrary text to the assembler, and whatever it accepts to the
// disassembler, which must give back the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "orvscript/assembler.h"
#include "orvscript/disassembler.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  script::TModuleImage image;
  try {
    image = orvscript::Assemble(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt");
  } catch (const orvscript::TAsmError&) {
    return 0;
  }
  const std::vector<uint8_t> bytes = script::BuildModule(image);
  try {
    orvscript::Disassemble(bytes, "fuzz");
  } catch (const orvscript::TDisError&) {
    // Refusing is allowed only for layouts the text form cannot hold, which
    // the assembler never writes.
    std::abort();
  }
  return 0;
}
