/*
 * Packs records of small integers into whole bytes and stores them back to back in one byte
 * vector. Create fixes the layout, that is the bit offset of each field and the record size, and
 * the other methods work from it. Values pass through Pack on the way in and Unpack on the way
 * out, often by way of two scratch buffers the list owns. Loading first checks a saved image
 * completely and only then replaces the list.
 */
#include "text/bitelementlist.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "qelib/littleendian.h"

namespace {

constexpr int32_t kIntSize = 4;
// capacity, field count and count around the widths.
constexpr int32_t kTableHeaderInts = 3;
// Tables up to this size are allocated in full when created; larger ones grow
// as records arrive, so a declared capacity never costs memory by itself.
constexpr size_t kEagerReserveBytes = size_t{4} << 20;
// A field value spans at most this many bytes from its first byte (32 bits
// shifted by up to 7).
constexpr int32_t kFieldSpanBytes = 5;
constexpr int32_t kBitsPerByte = 8;

int32_t RecordSizeFor(int32_t totalBits) { return (totalBits + kBitsPerByte - 1) / kBitsPerByte; }

}  // namespace

// Every layout passes here before use. At most 64 fields of 32 bits make 2048 bits, or 256 bytes a
// record, so the int32 sum cannot overflow; the product with the capacity is taken in 64 bits.
bool TBitElementList::LayoutFits(int32_t capacity, int32_t fieldCount, const int32_t* widths) {
  if (capacity < 0 || fieldCount < 1 || fieldCount > kMaxFields || !widths) return false;
  int32_t totalBits = 0;
  for (int32_t i = 0; i < fieldCount; ++i) {
    if (widths[i] < 1 || widths[i] > kMaxFieldWidth) return false;
    totalBits += widths[i];
  }
  return static_cast<int64_t>(capacity) * RecordSizeFor(totalBits) <= kMaxTableBytes;
}

bool TBitElementList::Create(int32_t newCapacity, int32_t newFieldCount, const int32_t* newWidths) {
  // Runs before the check, so a refused layout leaves the list released. It also empties widths,
  // so newWidths must not point into this list.
  Release();
  if (!LayoutFits(newCapacity, newFieldCount, newWidths)) return false;
  capacity = newCapacity;
  fieldCount = newFieldCount;
  widths.assign(newWidths, newWidths + newFieldCount);
  offsets.resize(static_cast<size_t>(fieldCount));
  totalBits = 0;
  for (int32_t i = 0; i < fieldCount; ++i) {
    // Each offset is the sum of the widths before it: widths 4, 10 and 5 give offsets 0, 4 and 14,
    // 19 bits in all and a 3-byte record.
    offsets[static_cast<size_t>(i)] = totalBits;
    totalBits += widths[static_cast<size_t>(i)];
  }
  recordSize = RecordSizeFor(totalBits);
  scratchValues.assign(static_cast<size_t>(fieldCount), 0);
  scratchRecord.assign(static_cast<size_t>(recordSize), 0);
  records.reserve(
      std::min(static_cast<size_t>(capacity) * static_cast<size_t>(recordSize), kEagerReserveBytes));
  return true;
}

bool TBitElementList::Create(int32_t newCapacity, std::initializer_list<int32_t> newWidths) {
  return Create(newCapacity, static_cast<int32_t>(newWidths.size()), newWidths.begin());
}

bool TBitElementList::Grow(int32_t newCapacity) {
  if (fieldCount == 0 || newCapacity <= capacity || !LayoutFits(newCapacity, fieldCount, widths.data()))
    return false;
  // Only the limit moves; the record bytes grow later, as records are stored.
  capacity = newCapacity;
  return true;
}

void TBitElementList::Release() {
  scratchValues = {};
  widths = {};
  offsets = {};
  scratchRecord = {};
  records = {};
  // A virtual call, so a derived list's own fields are zeroed too, also when Create releases the
  // old layout.
  ResetFields();
}

void TBitElementList::ResetFields() {
  capacity = 0;
  fieldCount = 0;
  count = 0;
  totalBits = 0;
  recordSize = 0;
}

void TBitElementList::Clear() {
  count = 0;
  records.clear();
}

int32_t TBitElementList::FieldWidth(int32_t index) const {
  if (index < 0 || index >= fieldCount) return 0;
  return widths[static_cast<size_t>(index)];
}

// Fields are ORed in, so the record must start zeroed. With widths 4, 10 and 5, the values 3,
// 0x2A5 and 0x13 become the bytes 53 EA 04 in hex; the middle byte holds bits of the second and
// third fields.
void TBitElementList::Pack(const int32_t* values, uint8_t* record) const {
  std::memset(record, 0, static_cast<size_t>(recordSize));
  for (int32_t f = 0; f < fieldCount; ++f) {
    const int32_t offset = offsets[static_cast<size_t>(f)];
    // The cast to uint32_t comes first so that a negative value is not sign-extended into the bits
    // above its 32.
    const uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(values[f])) << (offset % kBitsPerByte);
    const int32_t first = offset / kBitsPerByte;
    // Stops at the record's end, since the five-byte span of a field near the end would otherwise
    // run into the next record.
    const int32_t end = std::min(first + kFieldSpanBytes, recordSize);
    for (int32_t b = first; b < end; ++b)
      record[b] |= static_cast<uint8_t>(bits >> ((b - first) * kBitsPerByte));
  }
}

void TBitElementList::Unpack(const uint8_t* record, int32_t* values) const {
  for (int32_t f = 0; f < fieldCount; ++f) {
    const int32_t offset = offsets[static_cast<size_t>(f)];
    const int32_t first = offset / kBitsPerByte;
    const int32_t end = std::min(first + kFieldSpanBytes, recordSize);
    uint64_t bits = 0;
    for (int32_t b = first; b < end; ++b)
      bits |= static_cast<uint64_t>(record[b]) << ((b - first) * kBitsPerByte);
    // In the bytes 53 EA 04, the field at bit 4 with width 10 reads 0x04EA53, shifts to 0x4EA5 and
    // is masked to 0x2A5.
    auto value = static_cast<uint32_t>(bits >> (offset % kBitsPerByte));
    const int32_t width = widths[static_cast<size_t>(f)];
    // A 32-bit field skips the mask because shifting a uint32_t by 32 is undefined. Narrower
    // fields come back non-negative, as no sign is extended.
    if (width < kMaxFieldWidth) value &= (uint32_t{1} << width) - 1;
    values[f] = static_cast<int32_t>(value);
  }
}

const uint8_t* TBitElementList::PackScratch(const int32_t* values) {
  Pack(values, scratchRecord.data());
  return scratchRecord.data();
}

const uint8_t* TBitElementList::RecordAt(int32_t index) const {
  return records.data() + static_cast<size_t>(index) * static_cast<size_t>(recordSize);
}

void TBitElementList::EnsureRecordRoom(int32_t recordCount) {
  const size_t bytes = static_cast<size_t>(recordCount) * static_cast<size_t>(recordSize);
  if (records.size() < bytes) records.resize(bytes);
}

void TBitElementList::StoreRecord(int32_t index, const uint8_t* record) {
  EnsureRecordRoom(index + 1);
  std::memcpy(records.data() + static_cast<size_t>(index) * static_cast<size_t>(recordSize), record,
              static_cast<size_t>(recordSize));
}

// The caller must keep index within 0 to Count() and check the capacity first.
void TBitElementList::InsertRecord(int32_t index, const uint8_t* record) {
  // The record may be the scratch record, never the table, so inserting from
  // it while the table moves is safe.
  records.resize(static_cast<size_t>(count) * static_cast<size_t>(recordSize));
  // The table now holds exactly count records, so index == count inserts at its end: with 2
  // records of 3 bytes, index 2 is byte 6.
  records.insert(records.begin() + static_cast<std::ptrdiff_t>(index) * recordSize, record,
                 record + recordSize);
  ++count;
}

bool TBitElementList::AddValues(const int32_t* values) {
  if (count >= capacity) return false;
  StoreRecord(count, PackScratch(values));
  ++count;
  return true;
}

bool TBitElementList::GetValues(int32_t index, int32_t* values) {
  if (index < 0 || index >= count) return false;
  Unpack(RecordAt(index), values);
  return true;
}

bool TBitElementList::ContainsValues(const int32_t* values) {
  if (count == 0) return false;
  const uint8_t* key = PackScratch(values);
  for (int32_t i = 0; i < count; ++i) {
    // Packed bytes can be compared directly because Pack zeroes the whole record first, so equal
    // values give equal bytes, padding included.
    if (std::memcmp(RecordAt(i), key, static_cast<size_t>(recordSize)) == 0) return true;
  }
  return false;
}

// With three fields, one value 7 becomes 7, 0, 0, and a fourth value is dropped. The result lasts
// until the next call that fills the scratch values, GetInto included.
const int32_t* TBitElementList::ScratchFrom(const int32_t* values, int32_t n) {
  const int32_t copied = std::min(n, fieldCount);
  std::fill(scratchValues.begin(), scratchValues.end(), 0);
  std::copy(values, values + copied, scratchValues.begin());
  return scratchValues.data();
}

bool TBitElementList::GetInto(int32_t index, int32_t* const* outputs, int32_t n) {
  if (!GetValues(index, scratchValues.data())) return false;
  const int32_t stored = std::min(n, fieldCount);
  for (int32_t i = 0; i < stored; ++i) *outputs[i] = scratchValues[static_cast<size_t>(i)];
  return true;
}

int32_t TBitElementList::TableSavedSize() const {
  // Three fields and 10 records of 3 bytes take 30 + 12 + 12 = 54 bytes. The table limit of 2^30
  // bytes keeps the sum within int32.
  return recordSize * count + fieldCount * kIntSize + kTableHeaderInts * kIntSize;
}

int32_t TBitElementList::SavedSize() { return TableSavedSize(); }

int32_t TBitElementList::SaveTo(uint8_t* buffer) { return SaveTable(buffer); }

int32_t TBitElementList::SaveTable(uint8_t* buffer) const {
  uint8_t* out = buffer;
  qelib::WriteI32(out, capacity);
  qelib::WriteI32(out + kIntSize, fieldCount);
  out += 2 * kIntSize;
  for (int32_t width : widths) {
    qelib::WriteI32(out, width);
    out += kIntSize;
  }
  qelib::WriteI32(out, count);
  out += kIntSize;
  const size_t bytes = static_cast<size_t>(count) * static_cast<size_t>(recordSize);
  if (bytes > 0) std::memcpy(out, records.data(), bytes);
  return static_cast<int32_t>(out - buffer) + static_cast<int32_t>(bytes);
}

// Touches no list, so a load can still refuse the image with the old contents intact.
// image.records points into buffer, which must outlive ApplyTableImage.
int32_t TBitElementList::ReadTableImage(const uint8_t* buffer, int32_t length, TTableImage& image) {
  if (length < 2 * kIntSize) return -1;
  image.capacity = qelib::ReadI32(buffer);
  const int32_t storedFields = qelib::ReadI32(buffer + kIntSize);
  if (storedFields < 1 || storedFields > kMaxFields) return -1;
  int32_t used = 2 * kIntSize;
  // The extra int is the count after the widths: three fields need 16 more bytes here. The field
  // count is checked first, so neither this product nor the resize can be huge.
  if (length - used < (storedFields + 1) * kIntSize) return -1;
  image.widths.resize(static_cast<size_t>(storedFields));
  for (int32_t& width : image.widths) {
    width = qelib::ReadI32(buffer + used);
    used += kIntSize;
  }
  if (!LayoutFits(image.capacity, storedFields, image.widths.data())) return -1;
  int32_t totalBits = 0;
  for (int32_t width : image.widths) totalBits += width;
  image.count = qelib::ReadI32(buffer + used);
  used += kIntSize;
  // A count within the capacity keeps the record bytes under the table limit, so the sum returned
  // below fits an int32.
  if (image.count < 0 || image.count > image.capacity) return -1;
  const int64_t bytes = static_cast<int64_t>(image.count) * RecordSizeFor(totalBits);
  if (bytes > length - used) return -1;
  image.records = buffer + used;
  return used + static_cast<int32_t>(bytes);
}

void TBitElementList::ApplyTableImage(const TTableImage& image) {
  // Uses the layout ReadTableImage has already accepted, so it succeeds; it also resets the count,
  // which is therefore set last.
  Create(image.capacity, static_cast<int32_t>(image.widths.size()), image.widths.data());
  const size_t bytes = static_cast<size_t>(image.count) * static_cast<size_t>(recordSize);
  records.assign(image.records, image.records + bytes);
  count = image.count;
}

int32_t TBitElementList::LoadFrom(const TLoadContext&, const uint8_t* buffer, int32_t length) {
  if (!buffer) return 0;
  TTableImage image;
  const int32_t used = ReadTableImage(buffer, length, image);
  if (used < 0) return -1;
  ApplyTableImage(image);
  return used;
}
