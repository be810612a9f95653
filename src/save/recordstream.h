#pragma once
// The tagged record stream: game state is written as a run of records, each
// under a four-character tag, in the order of a description table. Reading
// walks the same table and checks every tag, so a table and the data it wrote
// must match record for record.
//
// Record layouts (all integers little-endian, the tag in file order):
//   byte blocks, values, objects: tag, uint32 n, n bytes
//   each string of a string array: tag, its bytes, one zero byte
#include <cstdint>

#include "qelib/tstring.h"
#include "save/savableobject.h"

enum class TRecordKind : int32_t {
  kBlockAt = 0,  // target: address of a pointer to a byte block; length: block size
  kBlock = 1,    // target: a byte block; length: block size
  kInt32 = 2,    // target: an int32_t, stored as 4 bytes
  kInt16 = 3,    // target: an int16_t, stored sign-extended to 4 bytes
  kFloat = 4,    // target: a float, stored as its 4 bytes
  kStrings = 5,  // target: an array of qelib::TString; length: number of strings
  kObject = 6,   // target: a TSavableObject (the base-class pointer); its image
  kEnd = 7,      // ends the table
};

// One entry of a description table. A table ends with an entry of kind kEnd.
// The builders below set target with the pointer type its kind expects; use
// them rather than filling target by hand (an object must be stored as its
// TSavableObject base pointer).
struct TRecordEntry {
  const char* tag;  // four characters
  TRecordKind kind;
  void* target;
  int32_t length;
};

constexpr TRecordEntry BlockAtRecord(const char* tag, uint8_t** block, int32_t size) {
  return {tag, TRecordKind::kBlockAt, block, size};
}
constexpr TRecordEntry BlockRecord(const char* tag, void* block, int32_t size) {
  return {tag, TRecordKind::kBlock, block, size};
}
constexpr TRecordEntry Int32Record(const char* tag, int32_t* value) {
  return {tag, TRecordKind::kInt32, value, 0};
}
constexpr TRecordEntry Int16Record(const char* tag, int16_t* value) {
  return {tag, TRecordKind::kInt16, value, 0};
}
constexpr TRecordEntry FloatRecord(const char* tag, float* value) {
  return {tag, TRecordKind::kFloat, value, 0};
}
constexpr TRecordEntry StringsRecord(const char* tag, qelib::TString* strings, int32_t count) {
  return {tag, TRecordKind::kStrings, strings, count};
}
constexpr TRecordEntry ObjectRecord(const char* tag, TSavableObject& object) {
  return {tag, TRecordKind::kObject, &object, 0};
}
constexpr TRecordEntry EndRecord() { return {nullptr, TRecordKind::kEnd, nullptr, 0}; }

// The 32-bit value of a four-character tag as it reads from the data
// (little-endian), the form filters are given in.
constexpr uint32_t TagValue(const char* tag) {
  return static_cast<uint32_t>(static_cast<uint8_t>(tag[0])) |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[1])) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[2])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(tag[3])) << 24;
}

// The exact number of bytes Serialise writes for the table when nothing is
// left out.
int32_t SerialisedSize(const TRecordEntry* table);

// Writes the records of table into buffer from position on, moving position
// past each record written. A record that does not fit in the rest of the
// capacity is left out (for string arrays: that one string's record) and
// writing goes on with the next; the buffer is never overrun.
void Serialise(const TRecordEntry* table, uint8_t* buffer, int32_t capacity, int32_t& position);

// Reads the records of table from the length bytes of buffer, starting at
// position, and applies each to its target as it goes; position ends where the
// reading stopped. With a filter (a zero-terminated list of TagValue values) a
// stored record whose tag is not in it is skipped and its target left alone.
// False at the first record whose tag differs from its entry, whose object did
// not take exactly the stored bytes, or which does not lie wholly inside the
// data (records already read stay applied). True on reaching the end entry.
bool Deserialise(const TLoadContext& context, const uint8_t* buffer, int32_t& position, int32_t length,
                 const TRecordEntry* table, const uint32_t* filter);
