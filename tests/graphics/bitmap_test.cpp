// Bitmaps: the PNG codec over PngSuite, the BMP layout, alpha detection,
// scaling and the transfers to and from image slots.
#include "graphics/bitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "graphics/bitmapslots.h"
#include "graphics/blendtables.h"
#include "qelib/littleendian.h"

namespace {

const std::filesystem::path kSuite = ORV_SOURCE_DIR "/tests/data/pngsuite";

std::vector<uint8_t> ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::filesystem::path> SuiteFiles() {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(kSuite)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool SamePixels(const TBitmap& a, const TBitmap& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() &&
         std::equal(a.Pixels(), a.Pixels() + size_t(a.Width()) * size_t(a.Height()) * 4, b.Pixels());
}

// Every valid file of the suite decodes, and what it decodes to survives an
// encode and a decode unchanged (as RGBA, and as RGB when it is opaque).
// The suite's broken files ("x…") are refused and leave the bitmap alone.
TEST(Bitmap, PngSuiteDecodesAndRoundTrips) {
  const auto files = SuiteFiles();
  ASSERT_GT(files.size(), 150u) << "PngSuite is missing from " << kSuite;
  for (const auto& file : files) {
    SCOPED_TRACE(file.filename().string());
    const std::vector<uint8_t> bytes = ReadFile(file);
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    if (file.filename().string()[0] == 'x') {
      EXPECT_FALSE(bitmap.DecodePng(bytes.data(), bytes.size()));
      EXPECT_EQ(bitmap.Width(), 2);
      continue;
    }
    ASSERT_TRUE(bitmap.DecodePng(bytes.data(), bytes.size()));
    for (const int32_t request : {1, 2}) {
      const std::vector<uint8_t> png = bitmap.EncodePng(request);
      TBitmap again;
      ASSERT_TRUE(again.DecodePng(png.data(), png.size()));
      EXPECT_TRUE(SamePixels(bitmap, again)) << "request " << request;
    }
  }
}

TEST(Bitmap, DamagedAncillaryChunkIsSkippedButTruncationIsRefused) {
  std::vector<uint8_t> bytes = ReadFile(kSuite / "ct1n0g04.png");  // carries tEXt chunks
  TBitmap clean;
  ASSERT_TRUE(clean.DecodePng(bytes.data(), bytes.size()));
  const auto text = std::search(bytes.begin(), bytes.end(), "tEXt", "tEXt" + 4);
  ASSERT_NE(text, bytes.end());
  text[6] ^= 0x20;  // inside the chunk's data: its CRC no longer matches
  TBitmap damaged;
  ASSERT_TRUE(damaged.DecodePng(bytes.data(), bytes.size()));
  EXPECT_TRUE(SamePixels(clean, damaged));

  for (const size_t cut : {size_t(0), size_t(7), size_t(40), bytes.size() - 13}) {
    TBitmap truncated;
    EXPECT_FALSE(truncated.DecodePng(bytes.data(), cut)) << cut;
    EXPECT_TRUE(truncated.Empty());
  }
}

TEST(Bitmap, AlphaDecidesTheChannels) {
  TBitmap bitmap;
  bitmap.SetSize(2, 1);
  const uint8_t row[8] = {255, 10, 20, 30, 254, 40, 50, 60};  // A, R, G, B
  bitmap.SetRow(0, row);
  EXPECT_EQ(bitmap.Pixels()[0], 30);  // stored B, G, R, A
  EXPECT_EQ(bitmap.Pixels()[7], 254);
  EXPECT_TRUE(bitmap.HasAlpha());
  EXPECT_EQ(bitmap.Channels(0), 3);
  EXPECT_EQ(bitmap.Channels(1), 4);
  EXPECT_EQ(bitmap.Channels(2), 4);
  const std::vector<uint8_t> rgba = bitmap.EncodePng(1);
  ASSERT_GT(rgba.size(), 26u);
  EXPECT_EQ(rgba[25], 6);  // IHDR colour type: RGBA
  EXPECT_EQ(bitmap.EncodePng(0)[25], 2);

  bitmap.Pixels()[7] = 255;
  EXPECT_FALSE(bitmap.HasAlpha());
  EXPECT_EQ(bitmap.Channels(1), 3);
}

TEST(Bitmap, BmpRowsRunBottomUpPaddedToFourBytes) {
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  const uint8_t top[12] = {255, 1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9};
  const uint8_t bottom[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0};
  bitmap.SetRow(0, top);
  bitmap.SetRow(1, bottom);
  const std::vector<uint8_t> bmp = bitmap.EncodeBmp(1);
  ASSERT_EQ(bitmap.BmpSize(1), 78);
  ASSERT_EQ(bmp.size(), 78u);
  EXPECT_EQ(bmp[0], 'B');
  EXPECT_EQ(bmp[1], 'M');
  EXPECT_EQ(qelib::ReadU32(&bmp[2]), 78u);
  EXPECT_EQ(qelib::ReadU32(&bmp[10]), 54u);
  EXPECT_EQ(qelib::ReadU32(&bmp[18]), 3u);
  EXPECT_EQ(qelib::ReadU32(&bmp[22]), 2u);
  EXPECT_EQ(qelib::ReadU16(&bmp[28]), 24);
  EXPECT_EQ(qelib::ReadU32(&bmp[34]), 24u);  // stride 12 × 2 rows
  // The bottom row (black) comes first, then the top row as B, G, R.
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 54, bmp.begin() + 66), std::vector<uint8_t>(12, 0));
  EXPECT_EQ(std::vector<uint8_t>(bmp.begin() + 66, bmp.end()),
            (std::vector<uint8_t>{3, 2, 1, 6, 5, 4, 9, 8, 7, 0, 0, 0}));
}

TEST(Bitmap, ScalingAveragesTheCoveredPixels) {
  TBitmap bitmap;
  bitmap.SetSize(4, 2);
  for (int32_t i = 0; i < 8; ++i)
    bitmap.Pixels()[i * 4] = static_cast<uint8_t>(i < 2 || (i >= 4 && i < 6) ? 100 : 200);
  const TBitmap half = bitmap.Scaled(2, 1);
  ASSERT_EQ(half.Width(), 2);
  ASSERT_EQ(half.Height(), 1);
  EXPECT_EQ(half.Pixels()[0], 100);
  EXPECT_EQ(half.Pixels()[4], 200);
  const TBitmap large = bitmap.Scaled(8, 4);
  EXPECT_EQ(large.Pixels()[0], 100);
  EXPECT_EQ(large.Pixels()[4 * 7], 200);
  EXPECT_TRUE(TBitmap().Scaled(4, 4).Pixels()[0] == 0);
}

}  // namespace

namespace {

// A picture with coverage goes into a slot and comes back out the same.
TEST(Bitmap, SlotTransfersKeepColourAndCoverage) {
  TImageSlots slots;
  slots.Init(4, graphics::SharedBlendTables());
  TBitmap bitmap;
  bitmap.SetSize(3, 2);
  for (int32_t i = 0; i < 6; ++i)
    qelib::WriteU32(bitmap.Pixels() + 4 * i,
                    0x10203040u * uint32_t(i + 1) | (i == 4 ? 0x80000000u : 0xFF000000u));
  CopyBitmapToSlot(slots, 1, bitmap, 0, 0, 3, 2);
  TBitmap back;
  ASSERT_TRUE(ExportSlotToBitmap(slots, 1, back));
  EXPECT_TRUE(SamePixels(bitmap, back));

  CopyBitmapToSlot(slots, 2, bitmap, 1, 1, 5, 5);  // clipped to the 2 × 1 corner
  ASSERT_TRUE(ExportSlotToBitmap(slots, 2, back));
  EXPECT_EQ(back.Width(), 2);
  EXPECT_EQ(back.Height(), 1);
  EXPECT_EQ(qelib::ReadU32(back.Pixels() + 4), qelib::ReadU32(bitmap.Pixels() + 20));
  EXPECT_FALSE(ExportSlotToBitmap(slots, 3, back));
  EXPECT_TRUE(back.Empty());
}

}  // namespace
