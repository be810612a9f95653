/*
 * Connects folders of text sources with script packs for the command line. Each direction reads
 * its arguments, builds the complete result in memory through BuildScriptPack or UnpackScripts,
 * and then writes it. Module names are held in code page 932 between those steps and converted
 * where they meet file names on disk. Assembler and disassembler errors are turned into
 * TToolError.
 */
#include "orvscript/packforms.h"

#include <algorithm>
#include <filesystem>

#include "orvscript/assembler.h"
#include "orvscript/disassembler.h"
#include "orvscript/scriptpack.h"
#include "qelib/codepage.h"

namespace orvscript {

void AssembleFolderToPack(tools::TArgs& args) {
  const std::filesystem::path folder = args.Take("source folder");
  const std::string out = args.Option("-o");
  args.Rest();
  if (out.empty()) throw tools::TToolError("packasm needs -o script.pk");
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.is_regular_file() && entry.path().extension() == ".txt") files.push_back(entry.path());
  }
  // A folder that cannot be opened gives an empty iteration, so the loop is skipped and the
  // failure surfaces here.
  if (error) throw tools::TToolError(folder.string() + ": " + error.message());
  // Directory order is unspecified; sorting gives the sources a repeatable order.
  std::sort(files.begin(), files.end());
  std::vector<TSource> sources;
  for (const std::filesystem::path& file : files) {
    const std::vector<uint8_t> text = tools::ReadFile(file);
    sources.emplace_back(tools::Cp932Name(file.stem().string(), file.string()),
                         std::string(text.begin(), text.end()));
  }
  try {
    tools::WriteFile(out, BuildScriptPack(sources, folder.string()));
  } catch (const TAsmError& e) {
    throw tools::TToolError(e.what());
  }
}

void DisassemblePackToFolder(tools::TArgs& args) {
  const std::filesystem::path pack = args.Take("pack");
  const std::filesystem::path out = args.Option("-o");
  args.Rest();
  if (out.empty()) throw tools::TToolError("packdis needs -o FOLDER");
  std::vector<TSource> sources;
  try {
    sources = UnpackScripts(tools::ReadFile(pack), pack.string());
  } catch (const TDisError& e) {
    throw tools::TToolError(e.what());
  }
  std::error_code error;
  // Comes after unpacking, so a refused pack does not create the folder.
  std::filesystem::create_directories(out, error);
  if (error) throw tools::TToolError(out.string() + ": " + error.message());
  for (const auto& [name, text] : sources) {
    tools::WriteFile(out / (qelib::Cp932ToUtf8(name) + ".txt"),
                     std::vector<uint8_t>(text.begin(), text.end()));
  }
}

}  // namespace orvscript
