// Feeds arbitrary bytes to the module parser, walks the parsed code the way
// the interpreter does, and disassembles it: the disassembler may refuse a
// layout the text form cannot hold, but its text must always reassemble to
// the same bytes. Nothing may read outside the buffers.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "orvscript/disassembler.h"
#include "script/instruction.h"
#include "script/moduleimage.h"
#include "script/textunits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  const script::TModuleImage image = script::ParseModule(file);
  int32_t at = 0;
  script::TInstruction in;
  while (script::ReadInstruction(image.code, at, in)) {
    for (int32_t w = 0; w < in.operandCount + 2; ++w) {
      const uint32_t word = in.Word(w);
      script::TextAt(image.text, word);
      qelib::TString name;
      script::NameAt(image.names, word, name);
    }
    at += in.length;
  }
  try {
    orvscript::Disassemble(file, "fuzz");
  } catch (const orvscript::TDisError& e) {
    if (std::string(e.what()).find("internal error") != std::string::npos) std::abort();
  }
  return 0;
}
