/*
 * Checks the tagged record streams that a table of entries describes. Serialise walks the table
 * and writes a record for each target that fits, and Deserialise walks the same table to read them
 * back in order. Both move a position, which tells where they stopped. The expected bytes are
 * built by hand with TStream, while TState supplies one target of every kind. The tests cover the
 * layout, size differences, filters, a full buffer, mismatches and truncated data.
 */
#include "save/recordstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "save/intobject.h"

namespace {

const TLoadContext kNoContext{};

// Builds expected record streams byte by byte.
class TStream {
public:
  // Writes exactly four characters, without a terminator.
  TStream& Tag(const char* tag) { return Bytes(tag, 4); }
  // Lowest byte first, whatever the byte order of the machine.
  TStream& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  TStream& Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
    return *this;
  }
  // Includes the terminating zero, which is what ends a string record; it has no count.
  TStream& Text(const char* text) { return Bytes(text, std::strlen(text) + 1); }
  // Tag, byte count, then the body; an empty body leaves just the eight bytes in front.
  TStream& Counted(const char* tag, std::vector<uint8_t> body) {
    return Tag(tag).U32(static_cast<uint32_t>(body.size())).Bytes(body.data(), body.size());
  }

  std::vector<uint8_t> bytes;
};

// One target of every kind, with the table that describes them.
struct TState {
  uint8_t pointedBlock[3] = {1, 2, 3};
  // Points into the same object, so a copied TState would still refer to the original's bytes.
  uint8_t* blockPointer = pointedBlock;
  uint8_t block[2] = {4, 5};
  int32_t int32 = -7;
  int16_t int16 = -2;
  float real = 1.5f;
  qelib::TString strings[2] = {"ab", ""};
  TIntObject object{0x11223344};

  // The entries hold addresses of the members, so the state must outlive its table. EndRecord
  // closes the list, because the serialiser gets only a pointer to the first entry.
  std::vector<TRecordEntry> Table() {
    return {BlockAtRecord("BPTR", &blockPointer, 3),
            BlockRecord("BLCK", block, 2),
            Int32Record("IN32", &int32),
            Int16Record("IN16", &int16),
            FloatRecord("REAL", &real),
            StringsRecord("STRS", strings, 2),
            ObjectRecord("OBJC", object),
            EndRecord()};
  }

  // Gives each target a value that differs from the saved one, so a record that was not loaded
  // shows up. The object's load counter is left as it is.
  void Scramble() {
    pointedBlock[0] = block[0] = 0x77;
    int32 = int16 = 0;
    real = 0;
    strings[0] = strings[1] = "x";
    object.value = 0;
  }
};

// The buffer is cut to the position where writing stopped, so records left out do not show as
// trailing zeros.
std::vector<uint8_t> Serialised(const std::vector<TRecordEntry>& table, int32_t capacity = 4096) {
  std::vector<uint8_t> buffer(static_cast<size_t>(capacity));
  int32_t position = 0;
  Serialise(table.data(), buffer.data(), capacity, position);
  buffer.resize(static_cast<size_t>(position));
  return buffer;
}

// The end position is handed back on failure too, which lets a test see where reading stopped.
bool Deserialised(const std::vector<uint8_t>& data, const std::vector<TRecordEntry>& table,
                  const uint32_t* filter = nullptr, int32_t* end = nullptr) {
  int32_t position = 0;
  const bool ok =
      Deserialise(kNoContext, data.data(), position, static_cast<int32_t>(data.size()), table.data(), filter);
  if (end) *end = position;
  return ok;
}

TEST(RecordStream, EveryKindIsWrittenInItsLayoutAndReadBack) {
  TState state;
  const float real = 1.5f;
  TStream expected;
  expected.Counted("BPTR", {1, 2, 3})
      .Counted("BLCK", {4, 5})
      .Counted("IN32", {0xF9, 0xFF, 0xFF, 0xFF})
      .Counted("IN16", {0xFE, 0xFF, 0xFF, 0xFF})  // sign-extended to 32 bits
      .Tag("REAL")
      .U32(4)
      .Bytes(&real, 4)
      .Tag("STRS")
      .Text("ab")
      .Tag("STRS")
      .Text("")
      .Counted("OBJC", {0x44, 0x33, 0x22, 0x11});
  const std::vector<uint8_t> data = Serialised(state.Table());
  EXPECT_EQ(data, expected.bytes);
  // The records take 11 + 10 + 12 + 12 + 12 + 7 + 5 + 12 = 81 bytes; the two strings need only a
  // tag, their text and a zero.
  EXPECT_EQ(SerialisedSize(state.Table().data()), static_cast<int32_t>(data.size()));

  TState loaded;
  loaded.Scramble();
  int32_t end = 0;
  ASSERT_TRUE(Deserialised(data, loaded.Table(), nullptr, &end));
  EXPECT_EQ(end, static_cast<int32_t>(data.size()));
  EXPECT_EQ(loaded.pointedBlock[0], 1);
  EXPECT_EQ(loaded.block[0], 4);
  EXPECT_EQ(loaded.int32, -7);
  EXPECT_EQ(loaded.int16, -2);
  EXPECT_EQ(loaded.real, 1.5f);
  EXPECT_EQ(loaded.strings[0], "ab");
  EXPECT_EQ(loaded.strings[1], "");
  EXPECT_EQ(loaded.object.value, 0x11223344);
}

TEST(RecordStream, StoredBlocksAreTruncatedOrZeroPaddedToTheEntry) {
  struct TCase {
    std::vector<uint8_t> stored;
    std::vector<uint8_t> expected;  // the 4-byte block after loading
  };
  const TCase cases[] = {
      {{1, 2}, {1, 2, 0, 0}},
      {{1, 2, 3, 4}, {1, 2, 3, 4}},
      {{1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
      {{}, {0, 0, 0, 0}},
  };
  for (const TCase& c : cases) {
    uint8_t block[4] = {9, 9, 9, 9};
    uint8_t* pointer = block;
    int32_t after = 0;
    for (const TRecordKind kind : {TRecordKind::kBlock, TRecordKind::kBlockAt}) {
      // Refilled for each kind, since the previous pass changed the block; the nines also show
      // that padding zeros are really written.
      std::fill(block, block + 4, 9);
      const std::vector<TRecordEntry> table = {
          kind == TRecordKind::kBlock ? BlockRecord("BLCK", block, 4) : BlockAtRecord("BLCK", &pointer, 4),
          Int32Record("NEXT", &after), EndRecord()};
      TStream data;
      data.Counted("BLCK", c.stored).Counted("NEXT", {5, 0, 0, 0});
      ASSERT_TRUE(Deserialised(data.bytes, table)) << c.stored.size();
      EXPECT_EQ(std::vector<uint8_t>(block, block + 4), c.expected) << c.stored.size();
      // The next record is found only if the stored length is skipped in full: of six stored bytes
      // four are kept, and the other two must still be stepped over.
      EXPECT_EQ(after, 5);
    }
  }
}

TEST(RecordStream, AFilterLoadsOnlyTheRecordsItNames) {
  TState saved;
  const std::vector<uint8_t> data = Serialised(saved.Table());

  TState loaded;
  loaded.Scramble();
  // A filter is a list of tag values ended by 0.
  const uint32_t justTheStrings[] = {TagValue("STRS"), 0};
  int32_t end = 0;
  ASSERT_TRUE(Deserialised(data, loaded.Table(), justTheStrings, &end));
  // Records the filter leaves out are still walked over, so the position ends behind the whole
  // stream.
  EXPECT_EQ(end, static_cast<int32_t>(data.size()));
  EXPECT_EQ(loaded.strings[0], "ab");
  EXPECT_EQ(loaded.int32, 0);
  EXPECT_EQ(loaded.block[0], 0x77);
  EXPECT_EQ(loaded.object.loads, 0);

  const uint32_t justTheObject[] = {TagValue("OBJC"), 0};
  loaded.Scramble();
  ASSERT_TRUE(Deserialised(data, loaded.Table(), justTheObject));
  EXPECT_EQ(loaded.object.value, 0x11223344);
  EXPECT_EQ(loaded.strings[0], "x");

  // An empty list is not the same as a null filter: it loads nothing.
  const uint32_t nothing[] = {0};
  loaded.Scramble();
  ASSERT_TRUE(Deserialised(data, loaded.Table(), nothing, &end));
  EXPECT_EQ(end, static_cast<int32_t>(data.size()));
  // Still the one load from the previous read.
  EXPECT_EQ(loaded.object.loads, 1);
}

TEST(RecordStream, RecordsThatDoNotFitAreLeftOutAndWritingGoesOn) {
  uint8_t big[20] = {};
  int32_t small = 3;
  qelib::TString strings[3] = {"long string", "s", "t"};
  const std::vector<TRecordEntry> table = {BlockRecord("BIG_", big, 20), Int32Record("SMAL", &small),
                                           StringsRecord("STRS", strings, 3), EndRecord()};
  // 12 bytes for the value, 6 for "s" and 6 for "t"; the block (28) and the
  // long string (16) do not fit in the rest.
  const std::vector<uint8_t> data = Serialised(table, 25);
  TStream expected;
  expected.Counted("SMAL", {3, 0, 0, 0}).Tag("STRS").Text("s").Tag("STRS").Text("t");
  EXPECT_EQ(data, expected.bytes);

  // Writing starts at the position given and never passes the capacity.
  std::vector<uint8_t> buffer(40, 0xCC);
  int32_t position = 30;
  Serialise(table.data(), buffer.data(), 40, position);
  // The value needs 12 bytes where 10 are left. After "s" four remain, too few for the six of "t".
  EXPECT_EQ(position, 36);  // only the "s" record fits in the last ten bytes
  EXPECT_EQ(buffer[29], 0xCC);
}

TEST(RecordStream, AMismatchStopsReadingWithEarlierRecordsApplied) {
  TState saved;
  const std::vector<uint8_t> data = Serialised(saved.Table());

  // A table that expects another tag for the third record.
  TState loaded;
  loaded.Scramble();
  std::vector<TRecordEntry> table = loaded.Table();
  // Entry 2 is the 32-bit integer, so the two blocks before it match and are applied.
  table[2].tag = "OTHR";
  int32_t end = 0;
  EXPECT_FALSE(Deserialised(data, table, nullptr, &end));
  EXPECT_EQ(loaded.block[0], 4);
  EXPECT_EQ(loaded.int32, 0);
  // 21 is the start of the failed record, so the position does not move into it.
  EXPECT_EQ(end, 8 + 3 + 8 + 2);  // at the record that did not match

  // An object that takes fewer bytes than were stored for it.
  TIntObject padded(5, 2);
  TIntObject reader;
  const std::vector<uint8_t> paddedData = Serialised({ObjectRecord("OBJC", padded), EndRecord()});
  EXPECT_FALSE(Deserialised(paddedData, {ObjectRecord("OBJC", reader), EndRecord()}));
}

TEST(RecordStream, RecordsThatRunPastTheDataFailCleanly) {
  TState saved;
  const std::vector<uint8_t> data = Serialised(saved.Table());
  // Names a tag that is not in the table, so each record takes the skipping path.
  const uint32_t everything[] = {TagValue("ZZZZ"), 0};
  // Cut anywhere before the end, the stream never reads as complete, whether
  // the records are read or skipped by a filter.
  for (size_t cut = 0; cut < data.size(); ++cut) {
    const std::vector<uint8_t> part(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut));
    TState loaded;
    EXPECT_FALSE(Deserialised(part, loaded.Table())) << cut;
    EXPECT_FALSE(Deserialised(part, loaded.Table(), everything)) << cut;
  }

  struct TCase {
    const char* what;
    std::vector<uint8_t> data;
  };
  int32_t value = 0;
  qelib::TString text;
  uint8_t block[4];
  // The first count is far larger than the four bytes behind it and would be negative as a signed
  // number. The integer must be stored with four bytes, and the string must find its zero before
  // the data ends.
  const TCase cases[] = {
      {"count past the end", TStream().Tag("BLCK").U32(0xFFFFFFF0u).U32(0).bytes},
      {"value shorter than four bytes", TStream().Counted("IN32", {1, 2}).bytes},
      {"string without its zero", TStream().Tag("STRS").Bytes("abc", 3).bytes},
  };
  const std::vector<TRecordEntry> tables[] = {
      {BlockRecord("BLCK", block, 4), EndRecord()},
      {Int32Record("IN32", &value), EndRecord()},
      {StringsRecord("STRS", &text, 1), EndRecord()},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_FALSE(Deserialised(cases[i].data, tables[i])) << cases[i].what;
  }
  // The unterminated text must not reach its target.
  EXPECT_EQ(text, "");

  // A position outside the data reads nothing.
  int32_t position = 100;
  EXPECT_FALSE(Deserialise(kNoContext, data.data(), position, static_cast<int32_t>(data.size()),
                           saved.Table().data(), nullptr));
}

}  // namespace
