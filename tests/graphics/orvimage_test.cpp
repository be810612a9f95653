// The image converter: PNG in and out through libpng on the PngSuite
// pictures, and the tool's errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "graphics/sgxfile.h"
#include "orvimage/imageconvert.h"
#include "orvimage/pngio.h"
#include "sgfixtures.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<fs::path> PngSuite() {
  std::vector<fs::path> files;
  const fs::path folder = fs::path(ORV_TESTDATA_DIR) / "pngsuite";
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().extension() == ".png") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Decoding inverts encoding in every lossless coding: the same straight
// pixels, colours under full transparency included. The PNG that decode
// writes reads back as the same picture.
TEST(OrvImage, DecodeInvertsEncodeOnPngSuite) {
  const std::vector<fs::path> files = PngSuite();
  ASSERT_FALSE(files.empty()) << "PngSuite not found under " << ORV_TESTDATA_DIR;
  int decoded = 0, refused = 0, paletted = 0;
  for (const fs::path& path : files) {
    const std::vector<uint8_t> png = ReadBytes(path);
    const bool corrupt = path.filename().string()[0] == 'x';
    if (corrupt) {
      EXPECT_THROW(orvimage::EncodePngToSg(png, {}), orvimage::TEncodeError) << path;
      ++refused;
      continue;
    }
    const TPixelPlane original = orvimage::DecodePng(png);
    std::vector<std::string> codings = {"0", "1", "3"};
    // The palette codings hold an opaque picture of at most 256 colours
    // exactly.
    const std::set<uint32_t> colours(original.pixels.begin(), original.pixels.end());
    if (!original.alpha && colours.size() <= 256) {
      codings.insert(codings.end(), {"2", "4"});
      ++paletted;
    }
    for (const std::string& coding : codings) {
      orvimage::TEncodeOptions options;
      options.coding = coding;
      const TPixelPlane back = orvimage::DecodeSgImage(orvimage::EncodePngToSg(png, options));
      ASSERT_EQ(back.width, original.width) << path;
      ASSERT_EQ(back.height, original.height) << path;
      ASSERT_EQ(back.alpha, original.alpha) << path;
      ASSERT_EQ(back.pixels, original.pixels) << path << " coding " << coding;
    }
    EXPECT_EQ(orvimage::DecodePng(orvimage::EncodePng(original)).pixels, original.pixels) << path;
    ++decoded;
  }
  EXPECT_GT(decoded, 100);
  EXPECT_GT(refused, 5);
  EXPECT_GT(paletted, 40);
}

// Coding 2 keeps a palette colour and one of sixteen coverage steps per
// pixel (dropping the colour of fully transparent ones); decoding gives back
// exactly those, not colours that went through the renderer's premultiplied
// form.
TEST(OrvImage, NibblePaletteDecodesItsStoredCoverage) {
  TPixelPlane picture{32, 4, true, {}};
  for (int32_t y = 0; y < picture.height; ++y) {
    for (int32_t x = 0; x < picture.width; ++x) {
      const uint32_t coverage = (1 + uint32_t(x % 15)) * 16 + 15;  // 31 ... 255
      picture.pixels.push_back(uint32_t(200 - 20 * y) | uint32_t(x * 7) << 8 | 0x50u << 16 | coverage << 24);
    }
  }
  orvimage::TEncodeOptions options;
  options.coding = "2";
  EXPECT_EQ(orvimage::DecodeSgImage(orvimage::EncodePngToSg(orvimage::EncodePng(picture), options)).pixels,
            picture.pixels);
}

// A file that loads but whose first image cannot be read back whole is
// refused rather than written as a picture with made-up or missing pixels.
TEST(OrvImage, DecodeRefusesUnknownCodingsAndDamagedRows) {
  orvimage::TEncodeOptions options;
  options.coding = "3";
  const std::vector<uint8_t> good =
      orvimage::EncodePngToSg(orvimage::EncodePng(fixtures::Picture(8, 8, true)), options);
  constexpr size_t kCodingAt = 8 + 16, kFirstRowOffsetAt = 8 + 36;
  std::vector<uint8_t> unknown = good;
  unknown[kCodingAt] = 7;
  EXPECT_THROW(orvimage::DecodeSgImage(unknown), orvimage::TEncodeError);
  std::vector<uint8_t> damaged = good;
  damaged[kFirstRowOffsetAt + 3] = 0x7F;
  try {
    orvimage::DecodeSgImage(damaged);
    ADD_FAILURE() << "a damaged row decoded";
  } catch (const orvimage::TEncodeError& error) {
    EXPECT_STREQ(error.what(), "row 0 of the first image is damaged");
  }
}

TEST(OrvImage, EncodeRefusesWhatItCannotWrite) {
  TPixelPlane soft = fixtures::Picture(8, 8, true);
  const std::vector<uint8_t> png = orvimage::EncodePng(soft);
  orvimage::TEncodeOptions options;
  options.coding = "4";
  EXPECT_THROW(orvimage::EncodePngToSg(png, options), orvimage::TEncodeError);
  options.coding = "7";
  EXPECT_THROW(orvimage::EncodePngToSg(png, options), orvimage::TEncodeError);
  options.coding = "3";
  options.placement = orvimage::TPlacement{10, 10, 5, 0};
  EXPECT_THROW(orvimage::EncodePngToSg(png, options), orvimage::TEncodeError);
  EXPECT_THROW(orvimage::DecodeSgImage({'f', 'S', 'G', ' ', 8, 0, 0, 0}), orvimage::TEncodeError);
}

// Runs the tool, returning its exit status and what it wrote to stderr.
std::pair<int, std::string> RunTool(const std::string& arguments) {
  const fs::path errors =
      fs::temp_directory_path() /
      ("orvimage_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + ".err");
  const std::string command =
      std::string(ORV_BINARY_DIR) + "/tools/orvimage/orvimage " + arguments + " 2> " + errors.string();
  const int status = std::system(command.c_str());
  std::ifstream in(errors);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(errors);
  return {status, text};
}

TEST(OrvImage, ToolNamesTheFileOnErrors) {
  const fs::path folder = fs::temp_directory_path() / "orvimage_tool_test";
  fs::create_directories(folder);
  const fs::path alphaPng = folder / "soft.png";
  {
    const std::vector<uint8_t> png = orvimage::EncodePng(fixtures::Picture(8, 8, true));
    std::ofstream(alphaPng, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  const fs::path out = folder / "out.sg";
  auto [missing, missingText] = RunTool("encode " + (folder / "none.png").string() + " -o " + out.string());
  EXPECT_NE(missing, 0);
  EXPECT_NE(missingText.find("none.png"), std::string::npos) << missingText;

  auto [opaque, opaqueText] = RunTool("encode " + alphaPng.string() + " -o " + out.string() + " --coding 4");
  EXPECT_NE(opaque, 0);
  EXPECT_NE(opaqueText.find("soft.png: coding 4 holds opaque pictures only"), std::string::npos)
      << opaqueText;
  EXPECT_FALSE(fs::exists(out));

  auto [ok, okText] =
      RunTool("encode " + alphaPng.string() + " -o " + out.string() + " --coding 2 --canvas 20 20 --at 3 4");
  EXPECT_EQ(ok, 0) << okText;
  const fs::path back = folder / "back.png";
  auto [decoded, decodedText] = RunTool("decode " + out.string() + " -o " + back.string());
  EXPECT_EQ(decoded, 0) << decodedText;
  EXPECT_EQ(orvimage::DecodePng(ReadBytes(back)).width, 8);

  // A manifest naming a picture beside it, then one naming a missing file.
  const fs::path manifest = folder / "anim.txt";
  std::ofstream(manifest) << "object 2 png soft.png 2\nsequence - \nstep\nentry 2 0 1 1 1.0\n";
  auto [anim, animText] = RunTool("anim " + manifest.string() + " -o " + out.string());
  EXPECT_EQ(anim, 0) << animText;
  const std::vector<uint8_t> built = ReadBytes(out);
  TSgxFile parsed;
  ASSERT_TRUE(parsed.Parse(built.data(), built.size()));
  ASSERT_EQ(parsed.objects.size(), 2u);
  EXPECT_FALSE(parsed.objects[1].embedded.empty());
  std::ofstream(manifest) << "object 1 png gone.png\n";
  auto [broken, brokenText] = RunTool("anim " + manifest.string() + " -o " + out.string());
  EXPECT_NE(broken, 0);
  EXPECT_NE(brokenText.find("gone.png"), std::string::npos) << brokenText;
  fs::remove_all(folder);
}

}  // namespace
