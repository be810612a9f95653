#pragma once
// Whole script packs in the text form: sources to a pack of modules, and a
// pack back to sources.
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace orvscript {

// (module name in code page 932, source text)
using TSource = std::pair<std::string, std::string>;

// Assembles every source into a member "NAME.ocb" of a new pack. Errors name
// the source (sourceLabel + "/" + name + ".txt").
std::vector<uint8_t> BuildScriptPack(const std::vector<TSource>& sources, const std::string& sourceLabel);

// Disassembles every member of a pack, in entry order. Throws TDisError
// naming the member when one cannot be written in the text form, or when its
// name is not one plain file name (it could not be written back safely).
std::vector<TSource> UnpackScripts(std::span<const uint8_t> pack, const std::string& packLabel);

}  // namespace orvscript
