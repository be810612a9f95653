#pragma once
// A table of small fixed-width records whose fields are packed bit by bit, so
// that a record of a few numbers takes a few bytes. Fields are packed least
// significant bit first, in field order, from bit 0 of byte 0; unused high bits
// of the last byte are 0. This base keeps records in the order they came and
// searches them one by one; the derived lists keep them sorted or in a ring.
//
// Saved image (int32 little-endian): capacity, field count, the widths, count,
// then count records; derived lists append their own fields.
#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "save/savableobject.h"

class TBitElementList : public TSavableObject {
public:
  // A value is an int32, so no field is wider; a record of this many such
  // fields is far more than any list of the engine needs.
  static constexpr int32_t kMaxFieldWidth = 32;
  static constexpr int32_t kMaxFields = 64;
  // The largest table a list may declare, so that its image stays well within
  // what an int32 size can describe.
  static constexpr int64_t kMaxTableBytes = int64_t{1} << 30;

  TBitElementList() = default;
  TBitElementList(const TBitElementList&) = delete;
  TBitElementList& operator=(const TBitElementList&) = delete;
  virtual ~TBitElementList() = default;

  // Sets the list up empty, for at most capacity records with fields of the
  // given bit widths. False, with the list released, when the capacity is
  // negative, the field count is outside 1 to kMaxFields, a width is outside
  // 1 to kMaxFieldWidth, or the table would exceed kMaxTableBytes.
  bool Create(int32_t capacity, int32_t fieldCount, const int32_t* widths);
  bool Create(int32_t capacity, std::initializer_list<int32_t> widths);

  // Frees every buffer; the list has no fields and no room until re-created.
  void Release();
  // Raises the capacity of a list that appends or inserts (not a ring),
  // keeping the records; false, with the list
  // unchanged, when it is not larger or the table would exceed the limits.
  bool Grow(int32_t newCapacity);
  // Empties the list, keeping its layout.
  virtual void Clear();

  int32_t Capacity() const { return capacity; }
  int32_t FieldCount() const { return fieldCount; }
  int32_t Count() const { return count; }
  int32_t RecordSize() const { return recordSize; }
  // The width of a field; 0 for an index out of range.
  int32_t FieldWidth(int32_t index) const;

  // Adds a record of FieldCount() values. A value must fit its width: it is
  // not masked, and excess bits spill into the following fields (never past
  // the record). False when the list cannot take the record.
  virtual bool AddValues(const int32_t* values);
  // Unpacks record index into FieldCount() values; false when there is no such
  // record.
  bool GetValues(int32_t index, int32_t* values);
  // Whether a record equal to these FieldCount() values is stored.
  virtual bool ContainsValues(const int32_t* values);

  // The same with one argument per field: missing trailing values count as 0
  // and surplus ones are ignored; Get leaves outputs beyond the field count,
  // and all of them when it fails, unchanged.
  template <std::integral... V>
  bool Add(V... values) {
    const std::array<int32_t, sizeof...(V)> list{static_cast<int32_t>(values)...};
    return AddValues(ScratchFrom(list.data(), static_cast<int32_t>(list.size())));
  }
  template <std::integral... V>
  bool Contains(V... values) {
    const std::array<int32_t, sizeof...(V)> list{static_cast<int32_t>(values)...};
    return ContainsValues(ScratchFrom(list.data(), static_cast<int32_t>(list.size())));
  }
  template <std::same_as<int32_t>... V>
  bool Get(int32_t index, V*... outputs) {
    const std::array<int32_t*, sizeof...(V)> list{outputs...};
    return GetInto(index, list.data(), static_cast<int32_t>(list.size()));
  }

  int32_t SavedSize() override;
  int32_t SaveTo(uint8_t* buffer) override;
  // Replaces the list (layout included) with the saved one. A null buffer
  // reads nothing. -1, with the list unchanged, when the image is cut short or
  // declares an impossible layout or count.
  int32_t LoadFrom(const TLoadContext& context, const uint8_t* buffer, int32_t length) override;

protected:
  // The base part of a saved image, checked and ready to apply.
  struct TTableImage {
    int32_t capacity = 0;
    std::vector<int32_t> widths;
    int32_t count = 0;
    const uint8_t* records = nullptr;
  };

  // Zeroes the fields of the list (derived lists add theirs).
  virtual void ResetFields();

  // Parses and checks the base part of an image; returns the bytes it takes or
  // -1.
  static int32_t ReadTableImage(const uint8_t* buffer, int32_t length, TTableImage& image);
  // Re-creates the list from a checked image.
  void ApplyTableImage(const TTableImage& image);
  // Writes the base part of the image; returns the bytes written.
  int32_t SaveTable(uint8_t* buffer) const;
  int32_t TableSavedSize() const;

  // The packed form of values, in the scratch record.
  const uint8_t* PackScratch(const int32_t* values);
  const uint8_t* RecordAt(int32_t index) const;
  // Stores a packed record at index (at most Count(), which appends) without
  // changing the count.
  void StoreRecord(int32_t index, const uint8_t* record);
  // Moves records index and after up by one and stores record at index; the
  // count goes up by one.
  void InsertRecord(int32_t index, const uint8_t* record);
  void SetCount(int32_t newCount) { count = newCount; }

private:
  static bool LayoutFits(int32_t capacity, int32_t fieldCount, const int32_t* widths);
  void Pack(const int32_t* values, uint8_t* record) const;
  void Unpack(const uint8_t* record, int32_t* values) const;
  // Copies up to FieldCount() values into the scratch values, zeroing the
  // rest; returns the scratch values.
  const int32_t* ScratchFrom(const int32_t* values, int32_t n);
  bool GetInto(int32_t index, int32_t* const* outputs, int32_t n);
  void EnsureRecordRoom(int32_t records);

  std::vector<int32_t> scratchValues;
  int32_t capacity = 0;
  int32_t fieldCount = 0;
  int32_t count = 0;
  std::vector<int32_t> widths;
  std::vector<int32_t> offsets;  // bit offset of each field
  int32_t totalBits = 0;
  int32_t recordSize = 0;
  std::vector<uint8_t> scratchRecord;
  std::vector<uint8_t> records;  // count records; grows on demand up to capacity
};
