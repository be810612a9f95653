#pragma once
// The compiled form of one script module: a container "fORV" holding three
// scrambled sections (text pool, name pool, code with its message table).
// Parsing restores the payloads; building is the exact inverse, so a tool can
// rebuild a module byte for byte from what parsing gave.
#include <cstdint>
#include <span>
#include <vector>

namespace script {

enum class TSectionKind : uint8_t { Text, Names, Code };

struct TModuleImage {
  std::vector<uint8_t> text;   // units of 16 bits, little-endian, zero-terminated strings
  std::vector<uint8_t> names;  // zero-terminated code page 932 strings
  std::vector<uint8_t> code;
  std::vector<uint32_t> messages;  // entry i: code offset of the instruction showing message i
  uint32_t unique = 0;

  // How the sections stood in the file, kept so that building gives back the
  // same bytes: their order and their scramble keys.
  std::vector<TSectionKind> order;
  uint32_t textKey = 0;
  uint32_t namesKey = 0;
  uint32_t codeKey = 0;
};

constexpr uint32_t kFirstSectionOffset = 8;
constexpr uint32_t kSectionHeaderSize = 16;  // tag, size, data offset, key
constexpr uint32_t kCodeHeaderSize = 28;     // plus code end, key, UNIQUE number, message count

// Fills a module from a whole file image. A wrong magic gives an empty module;
// sizes and offsets that point outside the image are cut to what is there, so
// no input can make the parser read outside it.
TModuleImage ParseModule(std::span<const uint8_t> file);

// Writes a module with the sections of image.order (text, names, code when the
// order is empty), each scrambled with its key.
std::vector<uint8_t> BuildModule(const TModuleImage& image);

}  // namespace script
