/*
 * Parses an animation container into objects and sequences that own their bytes, so nothing points
 * into the input afterwards. Each chunk parser returns an empty optional when a length, offset or
 * count does not fit, and the loop over the chunks then goes on to the next one. Only a wrong
 * magic or null input makes the whole parse fail.
 */
#include "graphics/sgxfile.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "graphics/pixel.h"
#include "graphics/sgformat.h"
#include "qelib/littleendian.h"

using namespace graphics;

namespace {

constexpr uint16_t kObjectEmbedded = 0;
constexpr uint16_t kObjectNamed = 1;

// A zero-terminated string starting at offset inside the chunk, or nothing
// when it runs past the chunk.
std::optional<qelib::TString> StringAt(const uint8_t* chunk, size_t size, size_t offset) {
  if (offset >= size) return std::nullopt;
  const uint8_t* start = chunk + offset;
  const uint8_t* end = std::find(start, chunk + size, uint8_t(0));
  if (end == chunk + size) return std::nullopt;
  return qelib::TString(reinterpret_cast<const char*>(start), size_t(end - start));
}

std::optional<std::pair<uint16_t, TSgxObject>> ParseObject(const uint8_t* chunk, size_t size) {
  if (size < kObjectHeaderSize) return std::nullopt;
  const uint16_t number = qelib::ReadU16(chunk + 8);
  const uint16_t kind = qelib::ReadU16(chunk + 10);
  const size_t offset = qelib::ReadU32(chunk + 12);
  // Numbers start at 1 because Parse stores the object at number - 1.
  if (number == 0 || offset >= size) return std::nullopt;
  TSgxObject object;
  object.present = true;
  if (kind == kObjectNamed) {
    auto name = StringAt(chunk, size, offset);
    if (!name) return std::nullopt;
    object.named = true;
    object.name = std::move(*name);
  } else if (kind == kObjectEmbedded) {
    // The embedded image ends at its own declared size or the chunk's end.
    size_t length = size - offset;
    // With 984 bytes left and a declared size of 900, 900 are kept. Fewer than 8 bytes cannot hold
    // the whole file header, so the size is not read and all of them are taken.
    if (length >= kFileHeaderSize) length = std::min<size_t>(length, qelib::ReadU32(chunk + offset + 4));
    object.embedded.assign(chunk + offset, chunk + offset + length);
  } else {
    return std::nullopt;
  }
  return std::make_pair(number, std::move(object));
}

std::optional<TSgxSequence> ParseSequence(const uint8_t* chunk, size_t size) {
  if (size < kSequenceHeaderSize) return std::nullopt;
  TSgxSequence sequence;
  sequence.identifier = qelib::ReadU32(chunk + 8);
  const size_t nameOffset = qelib::ReadU32(chunk + 12);
  // Offset 0 means the sequence has no name; any other offset must lead to a terminated string or
  // the sequence is dropped.
  if (nameOffset != 0) {
    auto name = StringAt(chunk, size, nameOffset);
    if (!name) return std::nullopt;
    sequence.name = std::move(*name);
  }
  const uint32_t stepCount = qelib::ReadU32(chunk + 16);
  size_t at = qelib::ReadU32(chunk + 20);
  // Every step needs at least its entry count, so a count the chunk cannot
  // hold is refused before anything is allocated.
  if (at > size || stepCount > (size - at) / 4) return std::nullopt;
  sequence.steps.reserve(stepCount);
  for (uint32_t step = 0; step < stepCount; ++step) {
    // The position never passes size: it starts at or below it and each advance is checked first,
    // so the subtraction cannot wrap.
    if (size - at < 4) return std::nullopt;
    const size_t entries = qelib::ReadU32(chunk + at);
    at += 4;
    // With 30 bytes left two entries of 12 fit, and a count of 3 is refused before the reserve.
    if (entries > (size - at) / kStepEntrySize) return std::nullopt;
    std::vector<TSgxEntry>& list = sequence.steps.emplace_back();
    list.reserve(entries);
    for (size_t i = 0; i < entries; ++i, at += kStepEntrySize) {
      const uint8_t* e = chunk + at;
      // Positions are signed 16-bit values, so FFF6 reads as -10.
      list.push_back(TSgxEntry{qelib::ReadU16(e), qelib::ReadU16(e + 2), int16_t(qelib::ReadU16(e + 4)),
                               int16_t(qelib::ReadU16(e + 6)), std::bit_cast<float>(qelib::ReadU32(e + 8))});
    }
  }
  return sequence;
}

}  // namespace

bool TSgxFile::Parse(const uint8_t* bytes, size_t size) {
  objects.clear();
  sequences.clear();
  bool magicOk = false;
  const std::vector<TChunk> chunks =
      bytes ? WalkChunks(bytes, size, kAnimationFileMagic, &magicOk) : std::vector<TChunk>{};
  if (!magicOk) return false;
  for (const TChunk& chunk : chunks) {
    const uint8_t* start = bytes + chunk.offset;
    if (chunk.tag == kObjectChunkTag) {
      auto parsed = ParseObject(start, chunk.size);
      if (!parsed) continue;
      // Objects may come in any order and with gaps: numbers 1 and 4 give four places, of which 2
      // and 3 keep present false. A repeated number replaces the earlier object.
      if (parsed->first > objects.size()) objects.resize(parsed->first);
      objects[parsed->first - 1u] = std::move(parsed->second);
    } else if (chunk.tag == kSequenceChunkTag) {
      if (auto sequence = ParseSequence(start, chunk.size)) sequences.push_back(std::move(*sequence));
    }
  }
  return true;
}

TSgxFile TSgxFile::FromPlainImage(const uint8_t* bytes, size_t size) {
  TSgxFile file;
  TSgxObject& image = file.objects.emplace_back();
  image.present = true;
  // Null input still gives a present object, with no bytes in it.
  if (bytes) image.embedded.assign(bytes, bytes + size);
  TSgxSequence& sequence = file.sequences.emplace_back();
  sequence.steps.push_back({TSgxEntry{1, 0, 0, 0, 1.0f}});
  return file;
}
