/*
 * Moves whole sets of modules between source text and pack bytes, all in memory. Building
 * assembles the sources in the given order and hands the finished members to BuildPack; unpacking
 * walks the entries by index and disassembles each one's slice of the input. A member that fails
 * stops the whole run with an exception, so callers get a complete result or none.
 */
#include "orvscript/scriptpack.h"

#include "files/names.h"
#include "files/packarchive.h"
#include "files/packwriter.h"
#include "orvscript/assembler.h"
#include "orvscript/disassembler.h"
#include "script/moduleimage.h"
#include "script/modulesource.h"

namespace orvscript {

std::vector<uint8_t> BuildScriptPack(const std::vector<TSource>& sources, const std::string& sourceLabel) {
  std::vector<TPackInput> members;
  for (const auto& [name, text] : sources) {
    TPackInput member;
    member.name = script::ModuleFileName(name, "ocb");
    member.bytes = script::BuildModule(Assemble(text, sourceLabel + "/" + name + ".txt"));
    members.push_back(std::move(member));
  }
  try {
    return BuildPack(std::move(members), TPackOptions{});
  } catch (const TPackError& e) {
    // Rethrown as TAsmError so that callers catch one type for both source and pack errors.
    throw TAsmError(sourceLabel + ": " + e.what());
  }
}

std::vector<TSource> UnpackScripts(std::span<const uint8_t> bytes, const std::string& packLabel) {
  TPackArchive pack;
  if (!pack.OpenMemory(bytes)) throw TDisError(packLabel + ": not a pack archive");
  std::vector<TSource> sources;
  for (int32_t i = 0; i < pack.Count(); ++i) {
    const std::string member = pack.NameAt(i);
    const std::string name = script::ModuleNameOf(member);
    // The name becomes a file name in DisassemblePackToFolder.
    if (!files::IsPlainFileName(name)) {
      throw TDisError(packLabel + ": member \"" + member + "\" is not a plain file name");
    }
    const TPackMember found = pack.Find(member);
    // This test has to precede subspan, whose behaviour is undefined for a range outside the span.
    if (!pack.Readable(i) || !found.found)
      throw TDisError(packLabel + ": member \"" + member + "\" lies outside the file");
    const auto at = static_cast<size_t>(found.offset);
    try {
      sources.emplace_back(name, Disassemble(bytes.subspan(at, static_cast<size_t>(found.size)), name));
    } catch (const TDisError& e) {
      throw TDisError(packLabel + ": member \"" + member + "\": " + e.what());
    }
  }
  return sources;
}

}  // namespace orvscript
