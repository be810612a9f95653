// Feeds arbitrary bytes to the module parser, then walks the parsed code the
// way the interpreter and the disassembler do. Nothing may read outside the
// buffers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "script/instruction.h"
#include "script/moduleimage.h"
#include "script/textunits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const script::TModuleImage image = script::ParseModule(std::span<const uint8_t>(data, size));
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
  script::BuildModule(image);
  return 0;
}
