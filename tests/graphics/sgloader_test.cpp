// Loading "fSG " files: chunk walking, every pixel coding from hand-made
// bytes, and what damaged files leave behind.
#include <gtest/gtest.h>

#include <string>

#include "graphics/imageblit.h"
#include "graphics/imageedit.h"
#include "graphics/rowdecoder.h"
#include "graphics/sgloader.h"
#include "graphics/tileclasses.h"
#include "orvimage/sgencoder.h"
#include "qelib/scramble.h"
#include "sgfixtures.h"

using namespace graphics;
using fixtures::Bytes;

namespace {

const TBlendTables& Tables() { return SharedBlendTables(); }

bool Load(const Bytes& file, TImageSet& set) {
  return LoadImageFile(file.data(), file.size(), set, Tables());
}

// Every pixel of the image as its row decoder gives it; rows that cannot be
// decoded keep the marker.
std::vector<uint32_t> Drawn(const TImage& image, uint32_t marker = 0x00ABCDEF) {
  // Direct pixels need no decoding. A direct image that has none goes on to the row loop, where
  // refused rows keep the marker.
  if (image.form == kFormDirect && image.HasPixels()) return fixtures::Plain(image.pixels);
  std::vector<uint32_t> pixels(size_t(image.width) * size_t(image.height), marker);
  std::vector<uint32_t> row(size_t(image.width));
  for (int32_t y = 0; y < image.height; ++y) {
    // Decoding goes to a separate row buffer and is copied only on success, so a row that fails
    // halfway leaves no partial pixels in the result.
    if (DecodeRowSegment(image, Tables(), y, 0, image.width, row.data())) {
      std::copy(row.begin(), row.end(), pixels.begin() + std::ptrdiff_t(y) * image.width);
    }
  }
  return pixels;
}

// Bits written most significant first, from a string of '0' and '1'.
Bytes BitBytes(const std::string& bits) {
  // The size is rounded up and unused low bits stay 0, so "101" becomes the single byte 0xA0.
  Bytes out((bits.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits.size(); ++i) {
    if (bits[i] == '1') out[i / 8] |= uint8_t(0x80 >> (i % 8));
  }
  return out;
}

// The loaded form of entry i of fixtures::TestPalette; the two formulas must change together.
uint32_t Pal(uint32_t i) { return MakePixel(i, 255 - i, 7, 0); }

// The expected pixel for a palette index at a given coverage: each channel scaled through the
// table, with inverted coverage in the fourth byte. The caller passes the coverage, not the
// nibble: nibble 8 is 8 * 16 + 15 = 143, which stores 112.
uint32_t Nibble(uint32_t index, uint32_t coverage) {
  const TBlendTables& t = Tables();
  return MakePixel(t.T(coverage, index), t.T(coverage, 255 - index), t.T(coverage, 7), 255 - coverage);
}

TEST(SgLoader, SkipsLowDepthAndUnknownChunks) {
  // The size field of 12 counts the tag and the size itself, leaving four payload bytes. The
  // loader has to step by that size to find the 24-bit chunk behind this one.
  Bytes unknown = {'c', 'X', 'Y', 'Z', 12, 0, 0, 0, 1, 2, 3, 4};
  const Bytes file = fixtures::File(
      {fixtures::RgbChunk(0, 1, 1, 16, {1, 2}), unknown, fixtures::RgbChunk(0, 1, 1, 24, {10, 20, 30})});
  TImageSet set;
  ASSERT_TRUE(Load(file, set));
  ASSERT_EQ(set.Count(), 1);
  EXPECT_EQ(fixtures::Plain(set.First().pixels), (std::vector<uint32_t>{MakePixel(10, 20, 30, 0)}));
}

TEST(SgLoader, RawPixelsWithAndWithoutAlpha) {
  TImageSet set;
  // Three bytes per pixel in blue, green, red order, with no padding between pixels.
  ASSERT_TRUE(Load(fixtures::File({fixtures::RgbChunk(0, 2, 1, 24, {1, 2, 3, 4, 5, 6})}), set));
  EXPECT_EQ(fixtures::Plain(set.First().pixels),
            (std::vector<uint32_t>{MakePixel(1, 2, 3, 0), MakePixel(4, 5, 6, 0)}));
  EXPECT_FALSE(set.First().alpha);
  EXPECT_TRUE(set.First().tileClasses.empty());

  // The same set is loaded again, and First() must then be the new image rather than the earlier
  // one.
  ASSERT_TRUE(Load(
      fixtures::File({fixtures::RgbChunk(0, 3, 1, 32, {9, 8, 7, 0, 100, 50, 200, 128, 1, 2, 3, 255})}), set));
  // Alpha 0 drops the colour and stores 255. Alpha 128 turns 100, 50, 200 into 50, 25, 100 and
  // stores 127. Alpha 255 keeps the colour and stores 0.
  EXPECT_EQ(fixtures::Plain(set.First().pixels),
            (std::vector<uint32_t>{MakePixel(0, 0, 0, 255),
                                   MakePixel(100 * 128 / 255, 50 * 128 / 255, 200 * 128 / 255, 127),
                                   MakePixel(1, 2, 3, 0)}));
  EXPECT_EQ(set.First().tileClasses, (std::vector<uint8_t>{kTileMixed}));
}

// In a run header, bit 0x80 selects a repeat and bit 0x40 a 14-bit count that continues in the
// next byte. So 0x85 repeats one value 5 times, while 0x40, 5 announces 5 literals. The planes
// follow one another as blue, green, red, alpha, and each must fill the row on its own: pixel 2
// combines blue 10, green 3 and red 8.
TEST(SgLoader, PlanarRuns) {
  // Width 5, alpha: per plane one repeat run, one long-form literal, ...
  const Bytes data = {
      0x85, 10,                     // B: repeat 5 x 10
      0x40, 5,  1,    2, 3, 4,  5,  // G: literal, 14-bit length 5
      0x82, 7,  0x03, 8, 9, 10,     // R: repeat 2 x 7, literal 3
      0xC0, 5,  255,                // A: long repeat 5 x 255
  };
  TImageSet set;
  ASSERT_TRUE(Load(fixtures::File({fixtures::RgbChunk(1, 5, 1, 32, data)}), set));
  EXPECT_EQ(fixtures::Plain(set.First().pixels),
            (std::vector<uint32_t>{MakePixel(10, 1, 7, 0), MakePixel(10, 2, 7, 0), MakePixel(10, 3, 8, 0),
                                   MakePixel(10, 4, 9, 0), MakePixel(10, 5, 10, 0)}));
}

TEST(SgLoader, NibblePaletteWithAlpha) {
  // The low two bits of a header choose the form, 0 for literals and 1 for a fill; the next two
  // hold the count and the high nibble the first coverage. Later literals are packed low nibble
  // first across bytes, so 0x21, 0xF0, 0x03 reads as coverage 1 with index 0x02, then coverage 15
  // with index 0x03.
  const Bytes row0 = {
      0x14, 0x2A,                    // literal of 1: coverage 1, index 0x2A (2 bytes)
      0xF8, 0x10, 0x30, 0x03,        // literal of 2: (15, 0x10), (0, 0x33) (4 bytes)
      0x8C, 0x01, 0x21, 0xF0, 0x03,  // literal of 3: (8, 1), (1, 2), (15, 3) (5 bytes)
      0xF9, 0x05,                    // fill of 2: coverage 15, index 5
  };
  // Low bits 3 mark the long fill, and 0x23 >> 2 gives the count of 8.
  const Bytes row1 = {0x23, 0xF0, 0x09};  // long fill of 8, coverage 15, index 9
  const Bytes data = fixtures::Concat({fixtures::TestPalette(), fixtures::RowTable({row0, row1})});
  TImageSet set;
  ASSERT_TRUE(Load(fixtures::File({fixtures::RgbChunk(2, 8, 2, 32, data)}), set));
  EXPECT_EQ(set.First().form, kFormNibbleRuns);
  // A stored coverage nibble n above 0 stands for 16 * n + 15, so 1, 8 and 15 become 31, 143 and
  // 255. Nibble 0 is fully transparent, and its palette colour is dropped.
  const std::vector<uint32_t> expected = {
      Nibble(0x2A, 31), Nibble(0x10, 255), MakePixel(0, 0, 0, 255), Nibble(1, 143),
      Nibble(2, 31),    Nibble(3, 255),    Nibble(5, 255),          Nibble(5, 255),
      Nibble(9, 255),   Nibble(9, 255),    Nibble(9, 255),          Nibble(9, 255),
      Nibble(9, 255),   Nibble(9, 255),    Nibble(9, 255),          Nibble(9, 255)};
  EXPECT_EQ(Drawn(set.First()), expected);
  // Expansion comes after the row decoder check because it replaces the coded form; both paths
  // must give the same pixels.
  ExpandImage(set.First(), Tables());
  EXPECT_EQ(fixtures::Plain(set.First().pixels), expected);
}

TEST(SgLoader, NibblePaletteWithoutAlpha) {
  // Without alpha there are no coverage nibbles and the indices are whole bytes. The low two bits
  // still choose the form: 0x0C >> 2 is 3 literals, 0x17 >> 2 is a fill of 5.
  const Bytes row = {0x0C, 1, 2, 3, 0x17, 0x00, 200};  // literal of 3, long fill of 5
  const Bytes data = fixtures::Concat({fixtures::TestPalette(), fixtures::RowTable({row})});
  TImageSet set;
  ASSERT_TRUE(Load(fixtures::File({fixtures::RgbChunk(2, 8, 1, 24, data)}), set));
  EXPECT_EQ(Drawn(set.First()), (std::vector<uint32_t>{Pal(1), Pal(2), Pal(3), Pal(200), Pal(200), Pal(200),
                                                       Pal(200), Pal(200)}));
}

TEST(SgLoader, PixelRunsPremultiplySharedPixelsOnce) {
  const Bytes row = {0x82, 100, 50, 200, 128, 0x01, 1, 2, 3, 0};
  // Both rows point at the same bytes: the stored pixels are converted once.
  Bytes data = {0, 0, 0, 0, 0, 0, 0, 0};
  data.insert(data.end(), row.begin(), row.end());
  TImageSet set;
  ASSERT_TRUE(Load(fixtures::File({fixtures::RgbChunk(3, 3, 2, 32, data)}), set));
  // A second conversion of the shared bytes would show here: it would take the stored 127 for
  // alpha and darken blue from 50 to 24.
  const uint32_t half = MakePixel(100 * 128 / 255, 50 * 128 / 255, 200 * 128 / 255, 127);
  const uint32_t clear = MakePixel(0, 0, 0, 255);
  EXPECT_EQ(Drawn(set.First()), (std::vector<uint32_t>{half, half, clear, half, half, clear}));
  EXPECT_EQ(set.First().tileClasses, (std::vector<uint8_t>{kTileMixed}));
}

TEST(SgLoader, PaletteDeltaRunsAndLiterals) {
  // Tree: "0" = delta 1, "10" = end of literals, "11" = delta 5.
  Bytes tree;
  // Nodes come in pairs: a 0 bit takes the first of a pair, a 1 bit the second. A small value is
  // the index of the next pair, while a leaf holds 0xFFFF minus its value. So 0xFFFE is delta 1, 2
  // leads to the second pair, 0xFFFF - 256 ends a literal stretch, and 0xFFFA is delta 5.
  for (uint32_t node : {0xFFFEu, 2u, 0xFFFFu - 256u, 0xFFFAu}) orvimage::PutU16(tree, node);
  // Row 0: literal 1, 5, end; run with a 16-bit count of 0 (3 pixels) of
  // delta 1; literal again, 1.
  const Bytes row0 = BitBytes(
      "1"
      "0"
      "11"
      "10"
      "11"
      "0000000000000000"
      "0"
      "1"
      "0");
  // Row 1: run with a 2-bit count of 3 (6 pixels) of delta 5.
  const Bytes row1 = BitBytes(
      "0"
      "00"
      "11"
      "11"
      "0");
  Bytes data = fixtures::TestPalette();
  // Row offsets count from the end of the offset table, and the tree lies there first, so row 0
  // starts at tree.size().
  orvimage::PutU32(data, uint32_t(tree.size()));
  orvimage::PutU32(data, uint32_t(tree.size() + row0.size()));
  data = fixtures::Concat({data, tree, row0, row1});
  TImageSet set;
  ASSERT_TRUE(Load(fixtures::File({fixtures::RgbChunk(4, 6, 2, 24, data)}), set));
  EXPECT_EQ(set.First().form, kFormPaletteDelta);
  EXPECT_EQ(set.First().rowCache.size(), 32u);
  // Each delta is added to the previous index, and the sum starts from 0 on each row. Row 0 goes
  // 1, then 1 + 5 = 6, then three steps of 1 to 9, then 10; row 1 takes six steps of 5 from 0.
  const std::vector<uint32_t> expected = {Pal(1), Pal(6),  Pal(7),  Pal(8),  Pal(9),  Pal(10),
                                          Pal(5), Pal(10), Pal(15), Pal(20), Pal(25), Pal(30)};
  EXPECT_EQ(Drawn(set.First()), expected);

  // The same with alpha draws nothing and cannot be expanded.
  ASSERT_TRUE(Load(fixtures::File({fixtures::RgbChunk(4, 6, 2, 32, data)}), set));
  // The screen starts with a marker colour, so a single drawn pixel would be noticed.
  std::vector<uint32_t> screen(12, 0x00ABCDEF);
  BlitImage(set.First(), Tables(), screen.data(), 6, 2, 0, 0, 0, 0, 0, 0, 1.0f, 0);
  EXPECT_EQ(screen, std::vector<uint32_t>(12, 0x00ABCDEF));
  ExpandImage(set.First(), Tables());
  EXPECT_EQ(set.First().form, kFormPaletteDelta);
  EXPECT_FALSE(RegionOpaque(set.First(), 0, 0, 6, 2));
}

TEST(SgLoader, JpegPayloadOfFourNPlusThreeBytes) {
  const TPixelPlane picture = fixtures::Picture(24, 16, false);
  const uint32_t key = 0x1234ABCD;
  const Bytes chunk = orvimage::JpegChunk(picture, 90, key, {});
  // The chunk's first 36 bytes are its header; the scrambled JPEG stream follows and has to be
  // descrambled before a segment can be inserted.
  Bytes jpeg(chunk.begin() + 36, chunk.end());
  qelib::DescrambleWords(jpeg.data(), jpeg.size(), key);
  // Pad with a comment segment after the start marker until the stream is
  // 4n + 3 bytes long, so its last three bytes (end marker included) lie in
  // the unscrambled tail.
  const size_t pad = (3 + 8 - (jpeg.size() + 4) % 4) % 4;
  // A JPEG segment length counts its own two bytes but not the marker, hence 2 + pad. The segment
  // takes 4 + pad bytes in all: a stream with size % 4 == 2 needs pad 1, as 2 + 5 leaves 3.
  Bytes comment = {0xFF, 0xFE, 0, uint8_t(2 + pad)};
  comment.resize(4 + pad, 'x');
  jpeg.insert(jpeg.begin() + 2, comment.begin(), comment.end());
  ASSERT_EQ(jpeg.size() % 4, 3u);
  Bytes scrambled = jpeg;
  qelib::ScrambleWords(scrambled.data(), scrambled.size(), key);
  // Scrambling works on whole four-byte words, so the three bytes left over must come out
  // unchanged.
  EXPECT_TRUE(std::equal(jpeg.end() - 3, jpeg.end(), scrambled.end() - 3));
  Bytes padded(chunk.begin(), chunk.begin() + 36);
  // The stream has grown, so the chunk size at byte 4 and the data size at byte 12 must both
  // follow, or the loader would cut off the tail under test.
  orvimage::SetU32(padded, 4, uint32_t(36 + scrambled.size()));
  orvimage::SetU32(padded, 12, uint32_t(scrambled.size()));
  padded.insert(padded.end(), scrambled.begin(), scrambled.end());

  TImageSet plain, withTail;
  ASSERT_TRUE(Load(fixtures::File({chunk}), plain));
  ASSERT_TRUE(Load(fixtures::File({padded}), withTail));
  EXPECT_FALSE(withTail.First().alpha);
  // A comment segment does not affect the picture, so both files must decode to the same pixels.
  EXPECT_EQ(withTail.First().pixels, plain.First().pixels);
  EXPECT_EQ(PixelX(withTail.First().pixels[0]), 255u);
}

TEST(SgLoader, ZeroSizeAndUnknownCodingKeepARecordWithoutPixels) {
  TImageSet set;
  // The first chunk has width 0 and the second a coding the loader does not know. Both are still
  // counted, so the positions of later images would not shift.
  ASSERT_TRUE(
      Load(fixtures::File({fixtures::RgbChunk(0, 0, 5, 24, {}), fixtures::RgbChunk(9, 2, 2, 24, {1})}), set));
  EXPECT_EQ(set.Count(), 2);
  EXPECT_FALSE(set.Images()[0].HasPixels());
  EXPECT_FALSE(set.Images()[1].HasPixels());
  EXPECT_EQ(Drawn(set.Images()[1]), std::vector<uint32_t>(4, 0x00ABCDEF));
}

TEST(SgLoader, DamagedFilesLeaveTheSetEmpty) {
  const Bytes good = fixtures::RgbChunk(0, 1, 1, 24, {1, 2, 3});
  Bytes pastChunk = good;
  // The chunk is 36 + 3 = 39 bytes long, so an offset of 40 lies just outside it.
  orvimage::SetU32(pastChunk, 8, 40);  // data offset beyond the chunk
  Bytes sizeTooBig = fixtures::File({good});
  // Byte 12 of the file is the first chunk's size field: 8 bytes of file header, then the 4-byte
  // tag.
  orvimage::SetU32(sizeTooBig, 12, 1000);  // chunk runs past the file
  Bytes badMagic = fixtures::File({good});
  badMagic[3] = 'X';
  const struct {
    const char* name;
    Bytes file;
  } cases[] = {
      {"wrong magic", badMagic},
      {"no image chunk", fixtures::File({})},
      {"only a 16-bit chunk", fixtures::File({fixtures::RgbChunk(0, 1, 1, 16, {1, 2})})},
      {"offset outside the chunk", fixtures::File({pastChunk})},
      {"chunk past the file", sizeTooBig},
      {"raw data too short", fixtures::File({fixtures::RgbChunk(0, 2, 1, 24, {1, 2, 3})})},
      {"planar run past the row",
       fixtures::File({fixtures::RgbChunk(1, 2, 1, 24, {0x83, 1, 0x82, 1, 0x82, 1})})},
      {"palette form too short", fixtures::File({fixtures::RgbChunk(2, 2, 2, 24, fixtures::TestPalette())})},
      {"header cut short",
       Bytes{'f', 'S', 'G', ' ', 20, 0, 0, 0, 'c', 'R', 'G', 'B', 12, 0, 0, 0, 0, 0, 0, 0}},
      {"four bytes", Bytes{'f', 'S', 'G', ' '}},
  };
  for (const auto& c : cases) {
    TImageSet set;
    // The set starts with one record, so finding it empty afterwards proves that the failed load
    // cleared it.
    set.Images().emplace_back();
    EXPECT_FALSE(Load(c.file, set)) << c.name;
    EXPECT_TRUE(set.Empty()) << c.name;
  }
}

TEST(SgLoader, CorruptRowsAreLeftUndrawn) {
  // Coding 3, three rows; row 1's offset points outside the data.
  Bytes runs = fixtures::RowTable({{0x82, 1, 2, 3}, {0x82, 4, 5, 6}, {0x82, 7, 8, 9}});
  // Byte 4 of the row table is the offset of row 1; rows 0 and 2 keep valid offsets.
  orvimage::SetU32(runs, 4, 5000);
  // Coding 4 whose second row walks into a node index past the tree.
  Bytes tree;
  // The first node is a leaf with delta 0, the second an index far outside this two-node tree. A
  // row of "1000..." opens literals and reads delta 0, giving palette entry 0; "1111..." opens
  // literals and then steps to the bad index.
  for (uint32_t node : {0xFFFFu, 0x7000u}) orvimage::PutU16(tree, node);
  Bytes delta = fixtures::TestPalette();
  orvimage::PutU32(delta, 4);
  orvimage::PutU32(delta, 5);
  orvimage::PutU32(delta, 6);
  delta = fixtures::Concat({delta, tree, BitBytes("10000000"), BitBytes("11111111"), BitBytes("10000000")});
  for (const Bytes& file : {fixtures::File({fixtures::RgbChunk(3, 2, 3, 24, runs)}),
                            fixtures::File({fixtures::RgbChunk(4, 2, 3, 24, delta)})}) {
    TImageSet set;
    // A bad row does not fail the load; it is found only when that row is decoded.
    ASSERT_TRUE(Load(file, set));
    const std::vector<uint32_t> drawn = Drawn(set.First());
    // The images are two pixels wide, so element 0 belongs to row 0, elements 2 and 3 to the
    // damaged row 1, and element 4 to row 2. Decoding must recover after the bad row.
    EXPECT_NE(drawn[0], 0x00ABCDEFu);
    EXPECT_EQ(drawn[2], 0x00ABCDEFu);
    EXPECT_EQ(drawn[3], 0x00ABCDEFu);
    EXPECT_NE(drawn[4], 0x00ABCDEFu);
  }
}

// Nothing is asserted about the pictures: the test passes when each load, draw and expansion
// returns without crashing.
TEST(SgLoader, EveryTruncationAndByteFlipIsSafe) {
  const TPixelPlane picture = fixtures::FewColours(9, 5, true);
  const TPixelPlane opaque = fixtures::FewColours(9, 5, false);
  std::vector<Bytes> files;
  for (int coding = 0; coding <= 3; ++coding)
    files.push_back(fixtures::File({orvimage::RgbChunk(picture, coding, {})}));
  // Codings 0 to 3 get the picture with alpha; coding 4 needs the opaque one.
  files.push_back(fixtures::File({orvimage::RgbChunk(opaque, 4, {})}));
  files.push_back(fixtures::File({orvimage::JpegChunk(opaque, 50, 7, {})}));
  std::vector<uint32_t> screen(16 * 8);
  for (const Bytes& file : files) {
    for (size_t length = 0; length <= file.size(); ++length) {
      Bytes cut(file.begin(), file.begin() + std::ptrdiff_t(length));
      TImageSet set;
      Load(cut, set);
      // The result of Load is ignored on purpose, so First() and the blit also run on a set that a
      // failed load left empty.
      BlitImage(set.First(), Tables(), screen.data(), 16, 8, 0, 0, 0, 0, 0, 0, 1.0f, 0);
    }
    // Flips start after the 8-byte file header, so each one lands in the chunk's header or its
    // data.
    for (size_t at = 8; at < file.size(); ++at) {
      Bytes flipped = file;
      flipped[at] ^= 0xA5;
      TImageSet set;
      if (!Load(flipped, set)) continue;
      // Half opacity and the additive mode send the damaged image through other blend paths than
      // the truncation loop does.
      BlitImage(set.First(), Tables(), screen.data(), 16, 8, 1, 1, 0, 0, 0, 0, 0.5f, 1);
      ExpandImage(set.First(), Tables());
    }
  }
}

}  // namespace
