#pragma once
// A text or name pool as the assembler lays it out: strings appended in the
// order they are first used, an identical string shared, explicit entries
// kept where the source puts them. The disassembler runs the same layout to
// decide whether a module's pool can be written as inline strings.
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace orvscript {

class TPool {
public:
  // unitSize is 2 for text pools (a zero unit ends a string), 1 for names.
  explicit TPool(size_t unitSize) : unitSize(unitSize) {}

  // The offset of the first string with this content, appending it if new.
  uint32_t Intern(const std::vector<uint8_t>& content) {
    if (const std::optional<uint32_t> at = Lookup(content)) return *at;
    return Append(content);
  }
  // Appends the string even when an identical one exists.
  uint32_t Append(const std::vector<uint8_t>& content) {
    const auto at = static_cast<uint32_t>(bytes.size());
    first.emplace(content, at);
    bytes.insert(bytes.end(), content.begin(), content.end());
    bytes.insert(bytes.end(), unitSize, 0);
    return at;
  }
  void AppendRaw(const std::vector<uint8_t>& raw) { bytes.insert(bytes.end(), raw.begin(), raw.end()); }
  std::optional<uint32_t> Lookup(const std::vector<uint8_t>& content) const {
    const auto found = first.find(content);
    if (found == first.end()) return std::nullopt;
    return found->second;
  }
  const std::vector<uint8_t>& Bytes() const { return bytes; }

private:
  size_t unitSize;
  std::vector<uint8_t> bytes;
  std::map<std::vector<uint8_t>, uint32_t> first;  // each content's first offset
};

}  // namespace orvscript
