/*
 * Converts a module between its file bytes and an image holding text, names, code and the message
 * table. ParseModule walks the tagged sections and descrambles each payload with the key in that
 * section's own header. It keeps the keys and the section order, from which BuildModule scrambles
 * and writes the sections again. Parsing reports no error: a wrong start gives an empty image, and
 * a bad section ends the walk with the earlier ones kept. Numbers are little-endian in both
 * directions.
 */
#include "script/moduleimage.h"

#include <algorithm>
#include <cstring>

#include "qelib/scramble.h"

namespace script {

namespace {

constexpr uint8_t kMagic[4] = {'f', 'O', 'R', 'V'};
constexpr uint8_t kTextTag[4] = {'c', 'T', 'E', 'X'};
constexpr uint8_t kNamesTag[4] = {'c', 'F', 'N', 'M'};
constexpr uint8_t kCodeTag[4] = {'c', 'C', 'O', 'D'};
constexpr uint32_t kSectionBasicHeader = 12;  // tag, size, data offset

// Reading past the end gives 0, so the parsers can read header fields of a section cut short
// without checking its size first.
uint32_t Word(std::span<const uint8_t> bytes, size_t at) {
  if (at + 4 > bytes.size()) return 0;
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

void PutWord(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

bool TagIs(std::span<const uint8_t> section, const uint8_t (&tag)[4]) {
  return section.size() >= 4 && std::memcmp(section.data(), tag, 4) == 0;
}

// The descrambled payload: bytes from the data offset to the section end.
std::vector<uint8_t> Payload(std::span<const uint8_t> section, uint32_t dataOffset, uint32_t key) {
  if (dataOffset >= section.size()) return {};
  std::vector<uint8_t> payload(section.begin() + dataOffset, section.end());
  qelib::DescrambleWords(payload.data(), payload.size(), key);
  return payload;
}

// The payload is the code followed by the message table, descrambled as one run before it is
// split. The code end counts from the section start, not from the payload. With data offset 28,
// code end 128 and a section of 140 bytes, the payload has 112 bytes: 100 of code and 12 of table,
// which is 3 entries even if the count says 5.
void ParseCode(std::span<const uint8_t> section, TModuleImage& image) {
  const uint32_t dataOffset = Word(section, 8);
  const uint32_t codeEnd = Word(section, 12);
  image.codeKey = Word(section, 16);
  image.unique = Word(section, 20);
  const uint32_t count = Word(section, 24);
  const std::vector<uint8_t> payload = Payload(section, dataOffset, image.codeKey);
  // The comparison comes first because the unsigned difference would wrap to a huge length if the
  // code ended before the data offset.
  const size_t codeLength = codeEnd > dataOffset ? std::min<size_t>(codeEnd - dataOffset, payload.size()) : 0;
  image.code.assign(payload.begin(), payload.begin() + static_cast<std::ptrdiff_t>(codeLength));
  const size_t available = (payload.size() - codeLength) / 4;
  const size_t entries = std::min<size_t>(count, available);
  image.messages.resize(entries);
  for (size_t i = 0; i < entries; ++i) image.messages[i] = Word(payload, codeLength + i * 4);
}

// The payload is taken by value, so scrambling does not touch the caller's image. Size and data
// offset both count from the tag: a 4-byte header and 10 bytes of payload give data offset 16 and
// size 26.
void AppendSection(std::vector<uint8_t>& out, const uint8_t (&tag)[4], std::vector<uint8_t> header,
                   std::vector<uint8_t> payload, uint32_t key) {
  qelib::ScrambleWords(payload.data(), payload.size(), key);
  const uint32_t dataOffset = kSectionBasicHeader + static_cast<uint32_t>(header.size());
  out.insert(out.end(), tag, tag + 4);
  PutWord(out, dataOffset + static_cast<uint32_t>(payload.size()));
  PutWord(out, dataOffset);
  out.insert(out.end(), header.begin(), header.end());
  out.insert(out.end(), payload.begin(), payload.end());
}

}  // namespace

TModuleImage ParseModule(std::span<const uint8_t> file) {
  TModuleImage image;
  if (file.size() < kFirstSectionOffset || std::memcmp(file.data(), kMagic, 4) != 0) return image;
  // The smaller of the stated and the real length, so bytes after the stated end are ignored and a
  // stated length that is too large does no harm.
  const size_t total = std::min<size_t>(Word(file, 4), file.size());
  bool seenText = false, seenNames = false, seenCode = false;
  size_t at = kFirstSectionOffset;
  // This condition also keeps the subtraction in the size check below from wrapping. As an
  // accepted size is at least 12, each round moves forward.
  while (at + kSectionBasicHeader <= total) {
    const uint32_t size = Word(file, at + 4);
    // A section too small for its own header, or one running past the file,
    // ends the walk: there is nothing trustworthy after it.
    if (size < kSectionBasicHeader || size > total - at) break;
    const std::span<const uint8_t> section = file.subspan(at, size);
    const uint32_t dataOffset = Word(section, 8);
    // Only the first section of each kind counts. Repeated and unknown sections are stepped over
    // and not entered in the order, so a rebuilt module lacks them.
    if (TagIs(section, kTextTag) && !seenText) {
      seenText = true;
      image.textKey = Word(section, 12);
      image.text = Payload(section, dataOffset, image.textKey);
      image.order.push_back(TSectionKind::Text);
    } else if (TagIs(section, kNamesTag) && !seenNames) {
      seenNames = true;
      image.namesKey = Word(section, 12);
      image.names = Payload(section, dataOffset, image.namesKey);
      image.order.push_back(TSectionKind::Names);
    } else if (TagIs(section, kCodeTag) && !seenCode) {
      seenCode = true;
      ParseCode(section, image);
      image.order.push_back(TSectionKind::Code);
    }
    at += size;
  }
  return image;
}

std::vector<uint8_t> BuildModule(const TModuleImage& image) {
  static const std::vector<TSectionKind> kDefaultOrder = {TSectionKind::Text, TSectionKind::Names,
                                                          TSectionKind::Code};
  // A filled order decides alone what is written: a kind it does not list is left out even if the
  // image has data for it.
  const std::vector<TSectionKind>& order = image.order.empty() ? kDefaultOrder : image.order;
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  // Holds the place of the total length, which is filled in at the end once all sections are
  // written.
  PutWord(out, 0);
  for (const TSectionKind kind : order) {
    std::vector<uint8_t> header;
    if (kind == TSectionKind::Text) {
      PutWord(header, image.textKey);
      AppendSection(out, kTextTag, header, image.text, image.textKey);
    } else if (kind == TSectionKind::Names) {
      PutWord(header, image.namesKey);
      AppendSection(out, kNamesTag, header, image.names, image.namesKey);
    } else {
      // Counted from the section start, as ParseCode expects.
      PutWord(header, kCodeHeaderSize + static_cast<uint32_t>(image.code.size()));
      PutWord(header, image.codeKey);
      PutWord(header, image.unique);
      PutWord(header, static_cast<uint32_t>(image.messages.size()));
      std::vector<uint8_t> payload = image.code;
      // The table joins the code before scrambling, because ParseCode descrambles the two
      // together.
      for (const uint32_t entry : image.messages) PutWord(payload, entry);
      AppendSection(out, kCodeTag, header, payload, image.codeKey);
    }
  }
  const uint32_t total = static_cast<uint32_t>(out.size());
  for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<uint8_t>(total >> (8 * i));
  return out;
}

}  // namespace script
