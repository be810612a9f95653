// orvscript: assembles the text form of script modules and disassembles
// modules back into it, one file at a time or a whole script pack.
#include <filesystem>
#include <iostream>
#include <string>

#include "common/toolbase.h"
#include "orvscript/assembler.h"
#include "orvscript/disassembler.h"
#include "orvscript/packforms.h"
#include "script/moduleimage.h"

namespace {

constexpr const char* kUsage =
    "usage: orvscript asm IN.txt -o OUT.ocb\n"
    "       orvscript dis IN.ocb [-o OUT.txt]\n"
    "       orvscript packasm FOLDER -o script.pk   (every *.txt of the folder)\n"
    "       orvscript packdis script.pk -o FOLDER   (one .txt per module)\n"
    "The text form is described in docs/script.md.\n";

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

void AssembleFile(tools::TArgs& args) {
  const std::filesystem::path in = args.Take("input file");
  const std::string out = args.Option("-o");
  args.Rest();
  if (out.empty()) throw tools::TToolError("asm needs -o OUT.ocb");
  try {
    // Arguments are evaluated before the call, so a source that fails to assemble leaves the
    // output path untouched. The input path goes along so that errors can name it.
    tools::WriteFile(out, script::BuildModule(orvscript::Assemble(AsText(tools::ReadFile(in)), in.string())));
  } catch (const orvscript::TAsmError& e) {
    throw tools::TToolError(e.what());
  }
}

// Disassembles completely before choosing where to write, so a refused module produces no partial
// text on standard output or on disk.
void DisassembleFile(tools::TArgs& args) {
  const std::filesystem::path in = args.Take("input file");
  const std::string out = args.Option("-o");
  args.Rest();
  std::string text;
  try {
    // The module name is the file name without its folder and last extension: "a/b.ocb" gives "b".
    text = orvscript::Disassemble(tools::ReadFile(in), in.stem().string());
  } catch (const orvscript::TDisError& e) {
    // Disassemble was given just the stem, so the full path is put in front here.
    throw tools::TToolError(in.string() + ": " + e.what());
  }
  if (out.empty()) {
    std::cout << text;
  } else {
    tools::WriteFile(out, std::vector<uint8_t>(text.begin(), text.end()));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // The first argument picks the command, and the chosen handler takes the rest from the same args
  // object. Handlers report failure by throwing TToolError out of the lambda into RunTool.
  return tools::RunTool("orvscript", kUsage, argc, argv, [](tools::TArgs& args) {
    const std::string command = args.Take("command");
    if (command == "asm") {
      AssembleFile(args);
    } else if (command == "dis") {
      DisassembleFile(args);
    } else if (command == "packasm") {
      orvscript::AssembleFolderToPack(args);
    } else if (command == "packdis") {
      orvscript::DisassemblePackToFolder(args);
    } else {
      throw tools::TToolError("unknown command \"" + command + "\"\n" + kUsage);
    }
  });
}
