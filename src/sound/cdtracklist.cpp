/*
 * Turns the list's bytes into entries, one line at a time. ParseCdTrackList cuts out a line,
 * Fields splits it, and Refusal either fills the entry or says why not, so a bad line costs only
 * itself. Names are stored through NormaliseMusicName, and a lookup must pass its name through the
 * same function for the two to match.
 */
#include "sound/cdtracklist.h"

#include <charconv>
#include <optional>

#include "qelib/codepage.h"

namespace {

constexpr size_t kFieldCount = 3;

std::optional<int32_t> Number(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole field must be a number: "12x" stops early and is refused, as are "+1" and values
  // beyond 32 bits.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    const size_t start = line.find_first_not_of(" \t", i);
    if (start == std::string_view::npos) break;
    // For a field that ends the line the search gives npos, which min turns into the line's
    // length.
    const size_t end = std::min(line.find_first_of(" \t", start), line.size());
    fields.push_back(line.substr(start, end - start));
    i = end;
  }
  return fields;
}

// Why a line is refused, or nothing when it makes an entry.
std::optional<std::string> Refusal(const std::vector<std::string_view>& fields, TCdTrackEntry& entry) {
  if (fields.size() != kFieldCount) return "expected a name, a track and a loop flag";
  if (fields[0].size() > kCdNameMax) return "the name is longer than 255 characters";
  const std::optional<int32_t> track = Number(fields[1]);
  if (!track || *track < 1 || *track > kCdTrackMax) return "the track is not a number from 1 to 99";
  const std::optional<int32_t> loop = Number(fields[2]);
  if (!loop) return "the loop flag is not a number";
  // entry is written only after the checks have passed.
  entry.name = NormaliseMusicName(fields[0]);
  entry.track = *track;
  entry.loop = *loop;
  return std::nullopt;
}

}  // namespace

qelib::TString NormaliseMusicName(std::string_view name) {
  // Separators are searched character by character: a trail byte of a
  // Shift-JIS character may equal "\".
  size_t start = 0;
  size_t dot = std::string_view::npos;
  for (size_t i = 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned char>(name[i]);
    if (qelib::IsSjisLeadByte(c)) {
      ++i;
    } else if (c == '/' || c == '\\') {
      start = i + 1;
      // Dots before a separator belong to a folder. In "a.b/C.wav" the dot at 1 is forgotten here
      // and the one at 5 is kept, so "C" remains and is folded to "c".
      dot = std::string_view::npos;
    } else if (c == '.') {
      dot = i;
    }
  }
  qelib::TString out(
      name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
  for (size_t i = 0; i < out.size(); ++i) {
    const auto c = static_cast<unsigned char>(out[i]);
    if (qelib::IsSjisLeadByte(c)) {
      // Trail bytes can fall in the range A to Z; folding one would turn it into a different
      // character.
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

std::vector<TCdTrackEntry> ParseCdTrackList(std::span<const uint8_t> bytes,
                                            const std::function<void(const std::string&)>& diagnostic) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::vector<TCdTrackEntry> entries;
  size_t position = 0;
  for (int32_t lineNumber = 1; position < text.size(); ++lineNumber) {
    const size_t end = std::min(text.find_first_of("\r\n", position), text.size());
    const std::vector<std::string_view> fields = Fields(text.substr(position, end - position));
    position = end;
    // CR LF is taken as one line end; otherwise the LF would count as an extra blank line.
    if (position < text.size() && text[position] == '\r') ++position;
    if (position < text.size() && text[position] == '\n') ++position;
    // Blank lines still raise lineNumber, so a reported number matches the line in the file.
    if (fields.empty()) continue;
    TCdTrackEntry entry;
    if (const std::optional<std::string> why = Refusal(fields, entry)) {
      if (diagnostic) diagnostic("CDDALIST line " + std::to_string(lineNumber) + ": " + *why);
      continue;
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}
