// The reader against archives that lie: every table value is checked before
// it is used, so these open cleanly, fail cleanly, or hide one member.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "files/packarchive.h"

namespace {

using TBytes = std::vector<uint8_t>;

// One row of a list chunk's table. Name counts from the start of the names text, data from the
// start of the data bytes, and size is in bytes: {2, 2, 1} with "A\0B\0" and "xyz" means "B" =
// "z".
struct TEntrySpec {
  uint64_t name;
  uint64_t data;
  uint64_t size;
};

// Builds archive bytes in memory, integers low byte first. Each writer returns the object itself
// so that fields can be chained in file order, and v2 decides the width of the fields that differ
// between the two formats.
class TRaw {
public:
  explicit TRaw(bool v2) : v2(v2) {}
  TRaw& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  TRaw& U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  // In the first format the value is cut to its low 32 bits, so a test value above 0xFFFFFFFF
  // would arrive as a different number; the tests pick a separate huge value per format for that
  // reason.
  TRaw& Wide(uint64_t v) { return v2 ? U64(v) : U32(static_cast<uint32_t>(v)); }
  TRaw& Text(const std::string& s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  TRaw& Append(const TBytes& b) {
    bytes.insert(bytes.end(), b.begin(), b.end());
    return *this;
  }

  bool v2;
  TBytes bytes;
};

// A four-byte tag plus a size field of 8 or 4 bytes.
size_t ChunkHeader(bool v2) { return v2 ? 12 : 8; }

// A chunk: tag, size (computed unless given), then the body.
TBytes Chunk(bool v2, const std::string& tag, const TBytes& body, std::optional<uint64_t> size = {}) {
  TRaw raw(v2);
  // The size field counts the header as well as the body. Passing a size changes just this field,
  // not the bytes that follow, which is how a chunk gets to claim more or less than it holds.
  raw.Text(tag).Wide(size.value_or(ChunkHeader(v2) + body.size())).Append(body);
  return raw.bytes;
}

TBytes List(bool v2, const std::vector<TEntrySpec>& entries, std::optional<uint32_t> count = {},
            std::optional<uint64_t> tableOffset = {}) {
  TRaw body(v2);
  // The table offset counts from the start of the chunk. First format: 8 header + 4 offset + three
  // 4-byte fields = 24; second: 12 + 8 + 12 = 32.
  body.Wide(tableOffset.value_or(v2 ? 32 : 24))
      .U32(0)
      .U32(count.value_or(static_cast<uint32_t>(entries.size())));
  body.U32(0);  // key 0: the table is stored plainly
  for (const TEntrySpec& e : entries) body.Wide(e.name).Wide(e.data).Wide(e.size);
  return Chunk(v2, "cLST", body.bytes);
}

TBytes Names(bool v2, const std::string& names) {
  TRaw body(v2);
  // The names text starts after the header, this offset and two 4-byte fields: 8 + 4 + 8 = 20, or
  // 12 + 8 + 8 = 28.
  body.Wide(v2 ? 28 : 20).U32(0).U32(0).Text(names);
  return Chunk(v2, "cNAM", body.bytes);
}

TBytes Data(bool v2, const std::string& data, std::optional<uint64_t> dataOffset = {}) {
  TRaw body(v2);
  // The data begins right behind this field, at 8 + 4 = 12 or 12 + 8 = 20 bytes from the start of
  // the chunk.
  body.Wide(dataOffset.value_or(ChunkHeader(v2) + (v2 ? 8 : 4))).Text(data);
  return Chunk(v2, "cDAT", body.bytes);
}

TBytes Archive(bool v2, const std::vector<TBytes>& chunks, std::optional<uint64_t> total = {}) {
  // The total covers the whole file, so the sum starts with the archive's own header: a four-byte
  // tag and a 4- or 8-byte total.
  uint64_t sum = v2 ? 12 : 8;
  for (const TBytes& c : chunks) sum += c.size();
  TRaw raw(v2);
  raw.Text(v2 ? "fPK2" : "fPK ").Wide(total.value_or(sum));
  for (const TBytes& c : chunks) raw.Append(c);
  return raw.bytes;
}

// Two members "A" = "xy" and "B" = "z".
TBytes Good(bool v2) {
  return Archive(v2,
                 {List(v2, {{0, 0, 2}, {2, 2, 1}}), Names(v2, std::string("A\0B\0", 4)), Data(v2, "xyz")});
}

// The parameter is the format: true builds "fPK2" with 64-bit fields, false "fPK " with 32-bit
// ones.
class PackBounds : public ::testing::TestWithParam<bool> {};

TEST_P(PackBounds, WellFormedArchiveOpens) {
  const bool v2 = GetParam();
  const TBytes bytes = Good(v2);
  TPackArchive a;
  ASSERT_TRUE(a.OpenMemory(bytes));
  const TPackMember m = a.Find("A");
  ASSERT_TRUE(m.found);
  // The offset of a found member counts from the start of the archive, not from its data chunk, so
  // it indexes the raw bytes directly.
  EXPECT_EQ(std::string(bytes.begin() + m.offset, bytes.begin() + m.offset + m.size), "xy");
  EXPECT_TRUE(a.Find("B").found);
}

TEST_P(PackBounds, NamesMayComeBeforeTheList) {
  const bool v2 = GetParam();
  TPackArchive a;
  EXPECT_TRUE(a.OpenMemory(
      Archive(v2, {Names(v2, std::string("A\0B\0", 4)), List(v2, {{0, 0, 2}, {2, 2, 1}}), Data(v2, "xyz")})));
  EXPECT_TRUE(a.Find("B").found);
}

TEST_P(PackBounds, NameOffsetOutsideTheNamesAreaFails) {
  const bool v2 = GetParam();
  TPackArchive a;
  // The names text has 4 bytes, so 400 lies well past it. The second archive uses 2^31, which fits
  // an unsigned 32-bit field but turns negative when held in a signed one.
  EXPECT_FALSE(a.OpenMemory(Archive(
      v2, {List(v2, {{0, 0, 2}, {400, 2, 1}}), Names(v2, std::string("A\0B\0", 4)), Data(v2, "xyz")})));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {List(v2, {{0, 0, 2}, {UINT64_C(1) << 31, 2, 1}}),
                                         Names(v2, std::string("A\0B\0", 4)), Data(v2, "xyz")})));
}

TEST_P(PackBounds, NameNotTerminatedInsideTheAreaFails) {
  const bool v2 = GetParam();
  TPackArchive a;
  // "B" starts at offset 2, and the area ends after "C" without a zero byte. Reading on until a
  // zero turns up would run into the next chunk.
  EXPECT_FALSE(a.OpenMemory(
      Archive(v2, {List(v2, {{0, 0, 2}, {2, 2, 1}}), Names(v2, std::string("A\0BC", 4)), Data(v2, "xyz")})));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {List(v2, {{0, 0, 2}}), Data(v2, "xyz")})));  // no names at all
}

TEST_P(PackBounds, MemberBeyondTheEndIsUnreadable) {
  const bool v2 = GetParam();
  TPackArchive a;
  // "B" claims 100 bytes from data offset 2, where one byte is left. A bad data range costs that
  // member alone: the archive still opens and "A" stays usable, unlike a bad name offset, which
  // fails the open.
  ASSERT_TRUE(a.OpenMemory(Archive(
      v2, {List(v2, {{0, 0, 2}, {2, 2, 100}}), Names(v2, std::string("A\0B\0", 4)), Data(v2, "xyz")})));
  EXPECT_TRUE(a.Find("A").found);
  EXPECT_TRUE(a.Readable(0));
  EXPECT_FALSE(a.Readable(1));
  const TPackMember b = a.Find("B");
  EXPECT_FALSE(b.found);
  EXPECT_EQ(b.offset, -1);
  EXPECT_EQ(b.size, 0);
}

TEST_P(PackBounds, SizesThatWrapAroundAreUnreadable) {
  const bool v2 = GetParam();
  // The largest value of the offset field. In the field's own width huge + 2 wraps to 1, so a
  // plain "offset + size <= end" test would pass.
  const uint64_t huge = v2 ? ~UINT64_C(0) : 0xFFFFFFFFu;
  TPackArchive a;
  ASSERT_TRUE(a.OpenMemory(Archive(
      v2, {List(v2, {{0, huge, 2}, {2, 1, huge}}), Names(v2, std::string("A\0B\0", 4)), Data(v2, "xyz")})));
  EXPECT_FALSE(a.Find("A").found);
  EXPECT_FALSE(a.Find("B").found);
  // Here the row is sound and the data chunk's own offset is the huge value, so the base added to
  // each row must be guarded too.
  ASSERT_TRUE(a.OpenMemory(
      Archive(v2, {List(v2, {{0, 0, 2}}), Names(v2, std::string("A\0", 2)), Data(v2, "xyz", huge)})));
  EXPECT_FALSE(a.Find("A").found);
}

TEST_P(PackBounds, TruncatedFileFails) {
  const bool v2 = GetParam();
  const TBytes good = Good(v2);
  TPackArchive a;
  // Cut inside the tables: a short read.
  for (size_t keep : {size_t{0}, size_t{3}, size_t{7}, size_t{11}, size_t{20}, good.size() - 12}) {
    // The last length cuts inside the data chunk's header. The first format has 95 bytes and keeps
    // 83, with that chunk starting at 80; the second has 147 and keeps 135, with the chunk
    // starting at 124.
    const TBytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(keep));
    EXPECT_FALSE(a.OpenMemory(cut)) << keep;
  }
}

TEST_P(PackBounds, ChunkSizesMustAddUpToTheTotal) {
  const bool v2 = GetParam();
  const std::vector<TBytes> chunks = {List(v2, {{0, 0, 2}}), Names(v2, std::string("A\0", 2)),
                                      Data(v2, "xy")};
  TPackArchive a;
  uint64_t sum = v2 ? 12 : 8;
  for (const TBytes& c : chunks) sum += c.size();
  EXPECT_TRUE(a.OpenMemory(Archive(v2, chunks, sum)));
  // One byte too few or too many is enough to refuse the archive, although the chunks themselves
  // are intact.
  EXPECT_FALSE(a.OpenMemory(Archive(v2, chunks, sum - 1)));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, chunks, sum + 1)));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, chunks, 3)));  // smaller than the header
}

TEST_P(PackBounds, ChunkSizeSmallerThanItsHeaderFails) {
  const bool v2 = GetParam();
  TPackArchive a;
  // The total is set to agree with the false chunk size, so a check of the sum alone would not
  // notice; the size must also be compared with the header length. A size of 0 would not even move
  // the reader forward.
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {Chunk(v2, "cXYZ", {}, 4)}, (v2 ? 12 : 8) + 4)));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {Chunk(v2, "cXYZ", {}, 0)}, (v2 ? 12 : 8) + (v2 ? 12 : 8))));
}

TEST_P(PackBounds, HugeChunkIsRefusedBeforeAnyAllocation) {
  const bool v2 = GetParam();
  const uint64_t huge = v2 ? (UINT64_C(1) << 40) : 0xFFFFFF00u;
  TPackArchive a;
  // The total matches the claimed size, so the sum gives no hint and the claim has to be held
  // against the bytes really present. 8 + 0xFFFFFF00 still fits 32 bits, so the first format's
  // total does not wrap.
  const TBytes bytes = Archive(v2, {Chunk(v2, "cLST", {}, huge)}, (v2 ? 12 : 8) + huge);
  EXPECT_FALSE(a.OpenMemory(bytes));
}

TEST_P(PackBounds, DataChunkMustBeLast) {
  const bool v2 = GetParam();
  TPackArchive a;
  EXPECT_FALSE(
      a.OpenMemory(Archive(v2, {List(v2, {{0, 0, 2}}), Data(v2, "xy"), Names(v2, std::string("A\0", 2))})));
  // Data in front of both tables is refused as well, even with an empty list and no names.
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {Data(v2, "xy"), List(v2, {}), Names(v2, "")})));
}

TEST_P(PackBounds, UnknownChunkOnlyAtTheEnd) {
  const bool v2 = GetParam();
  TPackArchive a;
  const TBytes extra = Chunk(v2, "cEXT", {1, 2, 3, 4, 5});
  // An unknown chunk is accepted after both tables when no data chunk exists. Between the tables
  // it fails, and behind a data chunk it breaks the rule that data comes last.
  EXPECT_TRUE(a.OpenMemory(Archive(v2, {List(v2, {}), Names(v2, ""), extra})));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {List(v2, {}), extra, Names(v2, "")})));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {List(v2, {}), Names(v2, ""), Data(v2, ""), extra})));
}

TEST_P(PackBounds, CountLargerThanTheTableFails) {
  const bool v2 = GetParam();
  TPackArchive a;
  EXPECT_FALSE(
      a.OpenMemory(Archive(v2, {List(v2, {{0, 0, 1}}, 2), Names(v2, std::string("A\0", 2)), Data(v2, "x")})));
  // 0x80000000 rows of 12 or 24 bytes come to a multiple of 2^32, so a 32-bit product would be 0
  // and the table would seem to fit.
  EXPECT_FALSE(a.OpenMemory(
      Archive(v2, {List(v2, {{0, 0, 1}}, 0x80000000u), Names(v2, std::string("A\0", 2)), Data(v2, "x")})));
}

TEST_P(PackBounds, TableOffsetMustLieInsideTheChunk) {
  const bool v2 = GetParam();
  TPackArchive a;
  // Offset 4 points into the chunk's own header and 1000 past its end. Both fail although the
  // count is 0 and no row would be read.
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {List(v2, {}, 0, 4), Names(v2, "")})));
  EXPECT_FALSE(a.OpenMemory(Archive(v2, {List(v2, {}, 0, 1000), Names(v2, "")})));
}

TEST_P(PackBounds, RepeatedListReplacesTheEarlierOne) {
  const bool v2 = GetParam();
  TPackArchive a;
  ASSERT_TRUE(a.OpenMemory(Archive(v2, {List(v2, {{0, 0, 1}}), List(v2, {{2, 0, 1}}),
                                        Names(v2, std::string("A\0B\0", 4)), Data(v2, "x")})));
  // The rows are not added together: one row is left, and its name offset 2 gives "B".
  EXPECT_EQ(a.Count(), 1);
  EXPECT_STREQ(a.NameAt(0), "B");
}

TEST_P(PackBounds, FailedOpenLeavesTheObjectEmpty) {
  const bool v2 = GetParam();
  TPackArchive a;
  // A good open comes first so that there are members to lose; the three-byte input then fails and
  // must not leave the old ones findable.
  ASSERT_TRUE(a.OpenMemory(Good(v2)));
  EXPECT_FALSE(a.OpenMemory(TBytes{'f', 'P', 'K'}));
  EXPECT_EQ(a.Count(), 0);
  EXPECT_FALSE(a.Find("A").found);
}

// The suffix for the first format is "fPK1" because a test name may not contain the space of its
// real tag.
INSTANTIATE_TEST_SUITE_P(Variants, PackBounds, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "fPK2" : "fPK1"; });

TEST(PackBoundsHeader, MagicAndShortHeaders) {
  TPackArchive a;
  EXPECT_FALSE(a.OpenMemory(TBytes{}));
  EXPECT_FALSE(a.OpenMemory(TBytes{'f', 'P', 'K', ' ', 8, 0, 0}));
  // The total of 8 is the header's own length, the smallest total that can be right; in the second
  // format the same holds for 12.
  EXPECT_TRUE(a.OpenMemory(TBytes{'f', 'P', 'K', ' ', 8, 0, 0, 0}));  // no chunks: an empty archive
  EXPECT_FALSE(a.OpenMemory(TBytes{'f', 'P', 'K', '3', 8, 0, 0, 0}));
  EXPECT_FALSE(a.OpenMemory(TBytes{'f', 'P', 'K', '2', 12, 0, 0, 0}));  // high half missing
  EXPECT_TRUE(a.OpenMemory(TBytes{'f', 'P', 'K', '2', 12, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
