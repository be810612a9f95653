/*
 * Saves and loads a set of variables described by a table of entries that ends with kEnd.
 * SerialisedSize measures the data, Serialise writes one record after another in table order, and
 * Deserialise walks a table in the same order to read them back. Most records are a tag, a byte
 * count and a body; strings carry a tag and a text image without a count. Writer and reader both
 * advance the caller's position through a reference, so consecutive calls continue where the last
 * one stopped.
 */
#include "save/recordstream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "qelib/littleendian.h"
#include "save/textimage.h"

namespace {

constexpr int32_t kTagSize = 4;
constexpr int32_t kCountSize = 4;
// A 32-bit value therefore takes 4 + 4 + 4 = 12 bytes in the data.
constexpr int32_t kHeaderSize = kTagSize + kCountSize;
constexpr int32_t kValueSize = 4;

// A negative length counts as 0; cast to size_t for memcpy it would become enormous.
int32_t BlockSize(const TRecordEntry& entry) { return std::max(entry.length, 0); }

const uint8_t* BlockOf(const TRecordEntry& entry) {
  // For kBlockAt the target is the address of a pointer, followed only now, so the block may be
  // allocated or moved after the table was built. For kBlock the target is the data itself.
  if (entry.kind == TRecordKind::kBlockAt) return *static_cast<uint8_t* const*>(entry.target);
  return static_cast<const uint8_t*>(entry.target);
}

uint8_t* WritableBlockOf(const TRecordEntry& entry) {
  if (entry.kind == TRecordKind::kBlockAt) return *static_cast<uint8_t**>(entry.target);
  return static_cast<uint8_t*>(entry.target);
}

// The void pointer is cast back without any adjustment, so the table must store the address as a
// TSavableObject pointer. For a class with several bases the address of the whole object can
// differ.
TSavableObject& ObjectOf(const TRecordEntry& entry) { return *static_cast<TSavableObject*>(entry.target); }

qelib::TString* StringsOf(const TRecordEntry& entry) { return static_cast<qelib::TString*>(entry.target); }

uint32_t ValueBits(const TRecordEntry& entry) {
  switch (entry.kind) {
    case TRecordKind::kInt32:
      return static_cast<uint32_t>(*static_cast<const int32_t*>(entry.target));
    case TRecordKind::kInt16:
      // Widening through int32_t keeps the sign: -2 is stored as 0xFFFFFFFE.
      return static_cast<uint32_t>(static_cast<int32_t>(*static_cast<const int16_t*>(entry.target)));
    default: {
      uint32_t bits;
      // Copying the bytes keeps the exact bit pattern of a float, where a cast would convert its
      // value.
      std::memcpy(&bits, entry.target, sizeof bits);
      return bits;
    }
  }
}

// The reverse of ValueBits. A 16-bit target takes the low half only: 0xFFFFFFFE gives -2 again,
// while a stored 70000 would arrive as 4464.
void AssignValue(const TRecordEntry& entry, uint32_t bits) {
  switch (entry.kind) {
    case TRecordKind::kInt32:
      *static_cast<int32_t*>(entry.target) = static_cast<int32_t>(bits);
      break;
    case TRecordKind::kInt16:
      *static_cast<int16_t*>(entry.target) = static_cast<int16_t>(bits & 0xFFFFu);
      break;
    default:
      std::memcpy(entry.target, &bits, sizeof bits);
      break;
  }
}

// Appends records to the buffer, leaving out those that do not fit.
class TRecordWriter {
public:
  TRecordWriter(uint8_t* buffer, int32_t capacity, int32_t& position)
      : buffer(buffer), capacity(capacity), position(position) {}

  // Reserves a record of tag, count field and body bytes; returns the body or
  // null when the record does not fit.
  uint8_t* Begin(const char* tag, int32_t bodySize) {
    // The sum is made in 64 bits because a body size near INT32_MAX plus the count field would
    // overflow 32.
    uint8_t* body = Reserve(tag, kCountSize + static_cast<int64_t>(bodySize));
    if (!body) return nullptr;
    qelib::WriteI32(body, bodySize);
    return body + kCountSize;
  }

  // Reserves a tag followed by size bytes; returns what follows the tag.
  uint8_t* Reserve(const char* tag, int64_t size) {
    // A record is reserved whole or not at all. On failure nothing is written and position stays,
    // so a later, shorter record may still go in.
    if (!Fits(kTagSize + size)) return nullptr;
    uint8_t* record = buffer + position;
    std::memcpy(record, tag, kTagSize);
    position += static_cast<int32_t>(kTagSize + size);
    return record + kTagSize;
  }

private:
  // Position is checked first, so the subtraction cannot go negative. With capacity 100 and
  // position 90, ten bytes are left and a 12-byte value record is refused.
  bool Fits(int64_t size) const {
    return buffer && position >= 0 && position <= capacity &&
           size <= static_cast<int64_t>(capacity) - position;
  }

  uint8_t* buffer;
  int32_t capacity;
  int32_t& position;
};

void WriteEntry(const TRecordEntry& entry, TRecordWriter& writer) {
  switch (entry.kind) {
    case TRecordKind::kBlockAt:
    case TRecordKind::kBlock: {
      const int32_t size = BlockSize(entry);
      uint8_t* body = writer.Begin(entry.tag, size);
      // An empty block still leaves its tag and a count of 0, which the reader expects to find.
      if (!body || size == 0) return;
      // A block that is not there saves as zeros of its declared size.
      if (const uint8_t* block = BlockOf(entry)) {
        std::memcpy(body, block, static_cast<size_t>(size));
      } else {
        std::memset(body, 0, static_cast<size_t>(size));
      }
      return;
    }
    case TRecordKind::kInt32:
    case TRecordKind::kInt16:
    case TRecordKind::kFloat:
      if (uint8_t* body = writer.Begin(entry.tag, kValueSize)) qelib::WriteU32(body, ValueBits(entry));
      return;
    case TRecordKind::kStrings:
      // Each string becomes a record of its own under the same tag, so an array of three writes
      // three records and an empty array writes none.
      for (int32_t i = 0; i < entry.length; ++i) {
        const qelib::TString& text = StringsOf(entry)[i];
        if (uint8_t* body = writer.Reserve(entry.tag, save::TextImageSize(text)))
          save::WriteTextImage(text, body);
      }
      return;
    case TRecordKind::kObject: {
      TSavableObject& object = ObjectOf(entry);
      const int32_t size = object.SavedSize();
      if (size < 0) return;
      // Position has already moved past size bytes, so SaveTo must write exactly what SavedSize
      // announced.
      if (uint8_t* body = writer.Begin(entry.tag, size)) object.SaveTo(body);
      return;
    }
    case TRecordKind::kEnd:
      return;
  }
}

// Reads records from the data, failing rather than stepping outside it.
class TRecordReader {
public:
  TRecordReader(const uint8_t* buffer, int32_t length, int32_t& position)
      : buffer(buffer), length(length), position(position) {}

  // Checked once before reading starts, because Remaining relies on position lying between 0 and
  // length. A null buffer is accepted only for empty data.
  bool Valid() const { return position >= 0 && position <= length && (buffer || length == 0); }

  // The tag at the current position.
  bool PeekTag(uint32_t& tag) const {
    if (Remaining() < kTagSize) return false;
    tag = qelib::ReadU32(buffer + position);
    return true;
  }

  // The body and size of a counted record at the current position, when the
  // whole record lies in the data. Does not move.
  bool PeekCounted(const uint8_t*& body, int32_t& size) const {
    if (Remaining() < kHeaderSize) return false;
    const uint32_t stored = qelib::ReadU32(buffer + position + kTagSize);
    // The comparison is unsigned, so a count of 0xFFFFFFFF is refused and not taken for -1. With
    // 20 bytes remaining, the largest body accepted is 12.
    if (stored > static_cast<uint32_t>(Remaining() - kHeaderSize)) return false;
    body = buffer + position + kHeaderSize;
    size = static_cast<int32_t>(stored);
    return true;
  }

  bool SkipCounted() {
    const uint8_t* body;
    int32_t size;
    if (!PeekCounted(body, size)) return false;
    position += kHeaderSize + size;
    return true;
  }

  // Reads one string record (any tag) into text, or just over it when text is
  // null.
  bool ReadString(qelib::TString* text) {
    if (Remaining() < kTagSize) return false;
    // A string record has no count, so even skipping one means decoding it to learn how long it
    // is.
    qelib::TString scratch;
    const int32_t used =
        save::ReadTextImage(buffer + position + kTagSize, Remaining() - kTagSize, text ? *text : scratch);
    if (used < 0) return false;
    position += kTagSize + used;
    return true;
  }

  void Advance(int32_t size) { position += size; }

private:
  int32_t Remaining() const { return length - position; }

  const uint8_t* buffer;
  int32_t length;
  int32_t& position;
};

// The filter is a list of tags closed by 0, so 0 itself cannot be listed.
bool InFilter(const uint32_t* filter, uint32_t tag) {
  for (; *filter != 0; ++filter) {
    if (*filter == tag) return true;
  }
  return false;
}

// The kind of the table entry, not the tag found, decides how the record is stepped over. For
// strings, as many records are passed as the array has elements.
bool SkipEntry(const TRecordEntry& entry, TRecordReader& reader) {
  if (entry.kind != TRecordKind::kStrings) return reader.SkipCounted();
  for (int32_t i = 0; i < entry.length; ++i) {
    if (!reader.ReadString(nullptr)) return false;
  }
  return true;
}

bool ReadBlock(const TRecordEntry& entry, TRecordReader& reader) {
  const uint8_t* body;
  int32_t stored;
  if (!reader.PeekCounted(body, stored)) return false;
  // When the block is not there, its record is passed over and reading still succeeds.
  if (uint8_t* block = WritableBlockOf(entry)) {
    const int32_t size = BlockSize(entry);
    // The stored size may differ from the declared one. Six stored bytes for a block of 10 are
    // copied and the last four zeroed; of 16 stored bytes 10 are copied, and the reader still
    // advances by all 16.
    const int32_t copied = std::min(stored, size);
    std::memcpy(block, body, static_cast<size_t>(copied));
    std::memset(block + copied, 0, static_cast<size_t>(size - copied));
  }
  reader.Advance(kHeaderSize + stored);
  return true;
}

bool ReadValue(const TRecordEntry& entry, TRecordReader& reader) {
  const uint8_t* body;
  int32_t stored;
  // A longer body is accepted and its first four bytes are used; a shorter one fails before the
  // target is touched.
  if (!reader.PeekCounted(body, stored) || stored < kValueSize) return false;
  AssignValue(entry, qelib::ReadU32(body));
  reader.Advance(kHeaderSize + stored);
  return true;
}

bool ReadStrings(const TRecordEntry& entry, TRecordReader& reader) {
  const uint32_t expected = TagValue(entry.tag);
  for (int32_t i = 0; i < entry.length; ++i) {
    uint32_t tag;
    // Deserialise has compared only the first tag, so the others are checked here. This keeps a
    // shorter stored array from swallowing the records that follow. Strings read before a failure
    // keep their new text.
    if (!reader.PeekTag(tag) || tag != expected) return false;
    if (!reader.ReadString(&StringsOf(entry)[i])) return false;
  }
  return true;
}

bool ReadObject(const TLoadContext& context, const TRecordEntry& entry, TRecordReader& reader) {
  const uint8_t* body;
  int32_t stored;
  if (!reader.PeekCounted(body, stored)) return false;
  // The object must consume its body to the last byte. Otherwise loading fails with position still
  // at the start of this record, though the object may already have changed.
  if (ObjectOf(entry).LoadFrom(context, body, stored) != stored) return false;
  reader.Advance(kHeaderSize + stored);
  return true;
}

bool ReadEntry(const TLoadContext& context, const TRecordEntry& entry, TRecordReader& reader) {
  switch (entry.kind) {
    case TRecordKind::kBlockAt:
    case TRecordKind::kBlock:
      return ReadBlock(entry, reader);
    case TRecordKind::kInt32:
    case TRecordKind::kInt16:
    case TRecordKind::kFloat:
      return ReadValue(entry, reader);
    case TRecordKind::kStrings:
      return ReadStrings(entry, reader);
    case TRecordKind::kObject:
      return ReadObject(context, entry, reader);
    case TRecordKind::kEnd:
      return true;
  }
  // Reached only when kind holds a value outside the enumeration.
  return false;
}

}  // namespace

int32_t SerialisedSize(const TRecordEntry* table) {
  int64_t size = 0;
  for (; table->kind != TRecordKind::kEnd; ++table) {
    switch (table->kind) {
      case TRecordKind::kBlockAt:
      case TRecordKind::kBlock:
        size += kHeaderSize + BlockSize(*table);
        break;
      case TRecordKind::kInt32:
      case TRecordKind::kInt16:
      case TRecordKind::kFloat:
        size += kHeaderSize + kValueSize;
        break;
      case TRecordKind::kStrings:
        // Strings are measured one by one, each with its tag but no count field.
        for (int32_t i = 0; i < table->length; ++i)
          size += kTagSize + save::TextImageSize(StringsOf(*table)[i]);
        break;
      case TRecordKind::kObject:
        size += kHeaderSize + std::max(ObjectOf(*table).SavedSize(), 0);
        break;
      case TRecordKind::kEnd:
        break;
    }
  }
  // The sum runs in 64 bits and is capped, so very large contents give INT32_MAX and not a
  // negative size.
  return static_cast<int32_t>(std::min<int64_t>(size, INT32_MAX));
}

// Records that do not fit are dropped without a report; position afterwards shows how much was
// written.
void Serialise(const TRecordEntry* table, uint8_t* buffer, int32_t capacity, int32_t& position) {
  TRecordWriter writer(buffer, capacity, position);
  for (; table->kind != TRecordKind::kEnd; ++table) WriteEntry(*table, writer);
}

// Records must come in table order. The first mismatch ends the load with false, and entries read
// before it keep their new values, so a caller cannot count on the old state after a failure. Data
// after the last entry is left unread, with position pointing at it.
bool Deserialise(const TLoadContext& context, const uint8_t* buffer, int32_t& position, int32_t length,
                 const TRecordEntry* table, const uint32_t* filter) {
  TRecordReader reader(buffer, length, position);
  if (!reader.Valid()) return false;
  for (; table->kind != TRecordKind::kEnd; ++table) {
    // An empty string array wrote no record, so there is no tag to look at.
    if (table->kind == TRecordKind::kStrings && table->length <= 0) continue;
    uint32_t tag;
    if (!reader.PeekTag(tag)) return false;
    // A tag the filter does not list is passed over together with the current table entry, whose
    // target keeps its value. Without a filter every tag must match its entry.
    if (filter && !InFilter(filter, tag)) {
      if (!SkipEntry(*table, reader)) return false;
      continue;
    }
    if (tag != TagValue(table->tag)) return false;
    if (!ReadEntry(context, *table, reader)) return false;
  }
  return true;
}
