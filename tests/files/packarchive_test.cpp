/*
 * Builds archives in memory with BuildPack, opens the bytes with TPackArchive and checks what
 * lookups return. Most tests go through that round trip, with small helpers that supply members
 * and keys. Some also look at the raw bytes, because scrambling works on four-byte words and
 * leaves a shorter tail as it is. The rest compare names, scramble plain buffers or give the
 * builder members it must refuse.
 */
#include "files/packarchive.h"

#include <gtest/gtest.h>

#include <cstring>

#include "files/packwriter.h"
#include "qelib/codepage.h"
#include "qelib/scramble.h"

namespace {

TPackInput Member(const std::string& utf8Name, const std::string& bytes) {
  TPackInput input;
  input.name = qelib::Utf8ToCp932(utf8Name);
  input.bytes.assign(bytes.begin(), bytes.end());
  return input;
}

// The members are deliberately out of order, so the builder has to sort them. A and ABC share a
// prefix, one member is empty, and the Japanese name sorts last.
std::vector<TPackInput> SampleMembers() {
  return {Member("script/start.ocb", "start module"),
          Member("bg/夜の部屋.sg", "night"),
          Member("A", "a"),
          Member("ABC", "abc"),
          Member("empty", ""),
          Member("ペロナリ.txt", "title text")};
}

// Offsets count from the start of the archive, so they index its bytes directly. The text for a
// missing member differs from an empty result, which is what the empty member gives.
std::string Bytes(const std::vector<uint8_t>& archive, const TPackMember& m) {
  if (!m.found) return "<not found>";
  return std::string(archive.begin() + m.offset, archive.begin() + m.offset + m.size);
}

TPackOptions Options(bool variant2, bool upper = false) {
  TPackOptions options;
  options.variant2 = variant2;
  options.upperCase = upper;
  // A fixed seed gives the same keys on each run; default options would leave both at 0 and the
  // tables unscrambled.
  KeysFromSeed(7, options);
  return options;
}

TEST(PackArchive, BothVariantsGiveTheSameLookups) {
  const std::vector<uint8_t> one = BuildPack(SampleMembers(), Options(false));
  const std::vector<uint8_t> two = BuildPack(SampleMembers(), Options(true));
  // The first four bytes tell the two variants apart.
  ASSERT_EQ(std::string(one.begin(), one.begin() + 4), "fPK ");
  ASSERT_EQ(std::string(two.begin(), two.begin() + 4), "fPK2");
  TPackArchive a, b;
  ASSERT_TRUE(a.OpenMemory(one));
  ASSERT_TRUE(b.OpenMemory(two));
  EXPECT_FALSE(a.Variant2());
  EXPECT_TRUE(b.Variant2());
  ASSERT_EQ(a.Count(), 6);
  ASSERT_EQ(b.Count(), 6);
  for (int32_t i = 0; i < a.Count(); ++i) {
    EXPECT_STREQ(a.NameAt(i), b.NameAt(i));
    // Each name is looked up in its own archive, and the sizes and contents are compared. Offsets
    // are not, since the two layouts may differ.
    const TPackMember ma = a.Find(a.NameAt(i));
    const TPackMember mb = b.Find(b.NameAt(i));
    EXPECT_TRUE(ma.found);
    EXPECT_TRUE(mb.found);
    EXPECT_EQ(ma.size, mb.size);
    EXPECT_EQ(Bytes(one, ma), Bytes(two, mb));
  }
  const std::string night = qelib::Utf8ToCp932("bg/夜の部屋.sg");
  EXPECT_EQ(Bytes(one, a.Find(night)), "night");
  EXPECT_EQ(Bytes(two, b.Find(night)), "night");
  EXPECT_FALSE(a.Find("missing").found);
  EXPECT_FALSE(b.Find("missing").found);
}

TEST(PackArchive, NamesAreSortedByUnsignedBytes) {
  TPackArchive a;
  // The built bytes are a temporary that is gone after this statement, so the archive has to own
  // what the later calls read.
  ASSERT_TRUE(a.OpenMemory(BuildPack(SampleMembers(), Options(false))));
  // strcmp compares bytes as unsigned values, which is the order wanted here. Strictly less also
  // rules out duplicate names.
  for (int32_t i = 1; i < a.Count(); ++i) EXPECT_LT(std::strcmp(a.NameAt(i - 1), a.NameAt(i)), 0);
  // Two-byte names (lead bytes 0x81 and up) sort after every ASCII name.
  EXPECT_EQ(qelib::Cp932ToUtf8(a.NameAt(5)), "ペロナリ.txt");
  // Six members use the indexes 0 to 5; one past either end gives null.
  EXPECT_EQ(a.NameAt(6), nullptr);
  EXPECT_EQ(a.NameAt(-1), nullptr);
}

TEST(PackArchive, MissingMemberHasOffsetMinusOneAndSizeZero) {
  TPackArchive a;
  ASSERT_TRUE(a.OpenMemory(BuildPack(SampleMembers(), Options(false))));
  const TPackMember m = a.Find("nothing");
  EXPECT_FALSE(m.found);
  EXPECT_EQ(m.offset, -1);
  EXPECT_EQ(m.size, 0);
  EXPECT_EQ(a.OffsetOf("nothing"), -1);
  EXPECT_EQ(a.SizeOf("nothing"), 0);
  EXPECT_EQ(a.SizeOf("ABC"), 3);
}

TEST(PackArchive, KeyABIsNotFoundBetweenAAndABC) {
  TPackArchive a;
  ASSERT_TRUE(a.OpenMemory(BuildPack({Member("A", "1"), Member("ABC", "3")}, Options(false))));
  // AB sorts after A and before ABC, so a search ends between them and must not accept a shared
  // prefix as a match. ABCD lies past the last name and the empty key before the first.
  EXPECT_FALSE(a.Find("AB").found);
  EXPECT_TRUE(a.Find("A").found);
  EXPECT_TRUE(a.Find("ABC").found);
  EXPECT_FALSE(a.Find("ABCD").found);
  EXPECT_FALSE(a.Find("").found);
}

TEST(PackArchive, ComparisonFollowsTheDescription) {
  // The key is the first argument, and the result is positive when it sorts after the name.
  EXPECT_GT(ComparePackName("AB", "A"), 0);    // the name ends first
  EXPECT_LT(ComparePackName("AB", "ABC"), 0);  // the key ends first
  EXPECT_EQ(ComparePackName("AB", "AB"), 0);
  EXPECT_EQ(ComparePackName("B", "A"), 1);
  EXPECT_GT(ComparePackName("\x81", "z"), 0);  // bytes compare unsigned
}

TEST(PackArchive, UpperCaseFlagFoldsTheKey) {
  TPackArchive upper;
  // The flag works on both sides: the builder stores the name folded, and the lookup folds the key
  // in the same way.
  ASSERT_TRUE(upper.OpenMemory(BuildPack({Member("bg/Room.sg", "room")}, Options(false, true))));
  EXPECT_TRUE(upper.UpperCaseNames());
  EXPECT_STREQ(upper.NameAt(0), "BG/ROOM.SG");
  EXPECT_TRUE(upper.Find("bg/room.sg").found);
  EXPECT_TRUE(upper.Find("BG/ROOM.SG").found);
  EXPECT_TRUE(upper.Find("Bg/rOOm.Sg").found);

  // The same upper-case names without the flag: only the exact spelling.
  TPackArchive plain;
  ASSERT_TRUE(plain.OpenMemory(BuildPack({Member("BG/ROOM.SG", "room")}, Options(false, false))));
  EXPECT_FALSE(plain.UpperCaseNames());
  EXPECT_TRUE(plain.Find("BG/ROOM.SG").found);
  EXPECT_FALSE(plain.Find("bg/room.sg").found);
}

// Upper-case names are folded byte by byte, second bytes of two-byte
// characters included: "ペ" is 0x83 0x79, whose 'y' is stored as 'Y'. An
// archive whose names were folded so is found by the name as the script
// spells it, and the writer folds the same way.
TEST(PackArchive, UpperCaseFoldingTakesEveryByte) {
  const std::string spelled = qelib::Utf8ToCp932("ペa");
  // The literal is split because a hex escape takes in as many hex digits as follow, and the
  // letter a is one.
  ASSERT_EQ(spelled,
            "\x83\x79"
            "a");
  const std::string stored =
      "\x83\x59"
      "A";
  TPackInput folded;
  folded.name = stored;
  folded.bytes = {'x'};
  // One member arrives already folded and the other is folded by the builder. Both must end up as
  // the same stored bytes, so folding a second time changes nothing.
  for (const TPackInput& member : {folded, Member("ペa", "x")}) {
    TPackArchive upper;
    ASSERT_TRUE(upper.OpenMemory(BuildPack({member}, Options(false, true))));
    EXPECT_EQ(std::string(upper.NameAt(0)), stored);
    EXPECT_TRUE(upper.Find(spelled).found);
    EXPECT_TRUE(upper.Find(stored).found);
  }
}

TEST(PackArchive, TableAreaNotAMultipleOfFourKeepsItsTail) {
  for (size_t tail = 1; tail <= 3; ++tail) {
    TPackOptions options = Options(false);
    options.tableTail.assign(tail, 0xA5);
    options.padNames = false;  // "A\0ABC\0" is 6 bytes: a 2-byte tail
    const std::vector<uint8_t> bytes = BuildPack({Member("A", "1"), Member("ABC", "3")}, options);
    TPackArchive a;
    ASSERT_TRUE(a.OpenMemory(bytes)) << tail;
    EXPECT_EQ(a.Count(), 2);
    EXPECT_TRUE(a.Find("A").found);
    EXPECT_TRUE(a.Find("ABC").found);
    // The table area ends at 8 (file header) + 24 (cLST fields) + 2 * 12 +
    // tail; its last bytes are stored as they are.
    const size_t tableEnd = 8 + 24 + 24 + tail;
    // With a tail of 1 the table area ends at 57, so only byte 56 is checked; with 3 it ends at 59
    // and bytes 56 to 58 are.
    for (size_t i = tableEnd - tail; i < tableEnd; ++i) EXPECT_EQ(bytes[i], 0xA5);
    // The names area's last two bytes ("C\0") are stored plainly too.
    const size_t namesEnd = tableEnd + 20 + 6;
    // The first four name bytes, "A\0AB", form a full word and are scrambled, which leaves "C\0"
    // over.
    EXPECT_EQ(bytes[namesEnd - 2], 'C');
    EXPECT_EQ(bytes[namesEnd - 1], 0);
  }
}

TEST(PackArchive, KeyZeroStoresTablesPlainly) {
  std::vector<uint8_t> data = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  const std::vector<uint8_t> original = data;
  // Nine bytes make two full words and a tail of one, and key 0 must change neither.
  qelib::DescrambleWords(data.data(), data.size(), 0);
  EXPECT_EQ(data, original);

  TPackOptions options;  // both keys 0
  const std::vector<uint8_t> bytes = BuildPack({Member("plain", "p")}, options);
  const std::string text(bytes.begin(), bytes.end());
  // The length of 6 takes in the terminator, so the search is for the complete stored name.
  EXPECT_NE(text.find(std::string("plain\0", 6)), std::string::npos);
  TPackArchive a;
  ASSERT_TRUE(a.OpenMemory(bytes));
  EXPECT_TRUE(a.Find("plain").found);
}

TEST(PackArchive, DescrambleUndoesScrambleForEveryTailLength) {
  for (uint32_t key : {0u, 1u, 0x80000001u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    for (size_t size = 128; size <= 131; ++size) {  // tails of 0, 1, 2, 3 bytes
      std::vector<uint8_t> data(size);
      for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 29 + key);
      const std::vector<uint8_t> original = data;
      qelib::ScrambleWords(data.data(), data.size(), key);
      // size / 4 * 4 rounds down to full words: for 131 bytes it gives 128, so bytes 128 to 130
      // must be untouched by scrambling.
      for (size_t i = size / 4 * 4; i < size; ++i) EXPECT_EQ(data[i], original[i]);
      qelib::DescrambleWords(data.data(), data.size(), key);
      EXPECT_EQ(data, original) << key << " " << size;
    }
  }
}

TEST(PackArchive, SeedsMakeBuildsReproducible) {
  TPackOptions a, b, c;
  KeysFromSeed(42, a);
  KeysFromSeed(42, b);
  KeysFromSeed(43, c);
  EXPECT_EQ(BuildPack(SampleMembers(), a), BuildPack(SampleMembers(), b));
  EXPECT_NE(BuildPack(SampleMembers(), a), BuildPack(SampleMembers(), c));
}

TEST(PackArchive, WriterRefusesBadMembers) {
  EXPECT_THROW(BuildPack({Member("same", "1"), Member("same", "2")}, TPackOptions{}), TPackError);
  EXPECT_THROW(BuildPack({Member("", "1")}, TPackOptions{}), TPackError);
  TPackOptions upper;
  upper.upperCase = true;
  // Without the flag these would be two different names. Duplicates are judged after folding, when
  // both are ABC.
  EXPECT_THROW(BuildPack({Member("abc", "1"), Member("ABC", "2")}, upper), TPackError);
}

TEST(PackArchive, EmptyArchiveOpens) {
  TPackArchive a;
  // An archive without members is valid, and a lookup in it simply finds nothing.
  ASSERT_TRUE(a.OpenMemory(BuildPack({}, TPackOptions{})));
  EXPECT_EQ(a.Count(), 0);
  EXPECT_FALSE(a.Find("x").found);
}

}  // namespace
