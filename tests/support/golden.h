#pragma once
// Golden pictures: a test's picture is compared with a PNG kept under
// tests/. Run the test with ORV_UPDATE_EXPECTED=1 in the environment to
// rewrite the PNG from the picture instead (after an intended change; look
// at the new file before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orvimage/pngio.h"

namespace testsupport {

// pixels are B, G, R, X rows of width pixels; the X byte is ignored.
inline void ExpectGolden(const std::string& relativeToTests, const uint32_t* pixels, int32_t width,
                         int32_t height) {
  const std::filesystem::path path = std::filesystem::path(ORV_SOURCE_DIR) / "tests" / relativeToTests;
  TPixelPlane picture;
  picture.width = width;
  picture.height = height;
  picture.pixels.reserve(size_t(width) * size_t(height));
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i)
    picture.pixels.push_back(pixels[i] | 0xFF000000u);
  const char* update = std::getenv("ORV_UPDATE_EXPECTED");
  if (update && std::string(update) == "1") {
    const std::vector<uint8_t> png = orvimage::EncodePng(picture);
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << path << " is missing; run with ORV_UPDATE_EXPECTED=1 to write it";
  const TPixelPlane golden = orvimage::DecodePng(
      std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  ASSERT_EQ(golden.width, width);
  ASSERT_EQ(golden.height, height);
  int32_t differing = 0;
  for (size_t i = 0; i < golden.pixels.size(); ++i) {
    if ((golden.pixels[i] & 0xFFFFFF) != (picture.pixels[i] & 0xFFFFFF)) ++differing;
  }
  EXPECT_EQ(differing, 0) << "pixels differ from " << path;
}

}  // namespace testsupport
