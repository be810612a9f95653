#pragma once
// Golden pictures: a picture a test renders, compared exactly with a PNG kept
// in tests/golden/expected/. Setting ORV_UPDATE_EXPECTED=1 in the environment
// makes the comparison rewrite the PNG instead, after an intended change (look
// at every rewritten picture before committing it). A mismatch writes the
// picture the test got to tests/golden/actual/ in the build folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/pixelplane.h"
#include "orvimage/pngio.h"

namespace golden {

constexpr const char* kUpdateVariable = "ORV_UPDATE_EXPECTED";

inline bool UpdateRequested() {
  const char* value = std::getenv(kUpdateVariable);
  return value != nullptr && std::string_view(value) != "" && std::string_view(value) != "0";
}

// A renderer picture (B, G, R, X words) as an opaque plane.
inline TPixelPlane OpaquePicture(const uint32_t* pixels, int32_t width, int32_t height) {
  TPixelPlane plane{width, height, false, {pixels, pixels + size_t(width) * size_t(height)}};
  for (uint32_t& p : plane.pixels) p |= 0xFF000000u;
  return plane;
}

inline void WritePng(const std::filesystem::path& file, const TPixelPlane& picture) {
  std::filesystem::create_directories(file.parent_path());
  const std::vector<uint8_t> png = orvimage::EncodePng(picture);
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

// Compares the picture with the golden file, or rewrites the golden file when
// update is set. On a mismatch the picture is written to actualFile and the
// message says how many pixels differ and where the first one is.
inline testing::AssertionResult MatchesGolden(const TPixelPlane& picture,
                                              const std::filesystem::path& goldenFile,
                                              const std::filesystem::path& actualFile, bool update) {
  if (update) {
    WritePng(goldenFile, picture);
    return testing::AssertionSuccess() << "rewrote " << goldenFile;
  }
  std::ifstream in(goldenFile, std::ios::binary);
  if (!in) {
    WritePng(actualFile, picture);
    return testing::AssertionFailure() << "no golden picture " << goldenFile << "; run with "
                                       << kUpdateVariable << "=1 to create it from " << actualFile;
  }
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const TPixelPlane expected = orvimage::DecodePng(png);
  if (expected.width != picture.width || expected.height != picture.height) {
    WritePng(actualFile, picture);
    return testing::AssertionFailure() << goldenFile << " is " << expected.width << " x " << expected.height
                                       << ", the picture " << picture.width << " x " << picture.height;
  }
  size_t differing = 0, first = 0;
  for (size_t i = expected.pixels.size(); i-- > 0;) {
    if (expected.pixels[i] != (picture.pixels[i] | (picture.alpha ? 0 : 0xFF000000u))) {
      ++differing;
      first = i;
    }
  }
  if (differing == 0) return testing::AssertionSuccess();
  WritePng(actualFile, picture);
  const size_t w = size_t(picture.width);
  return testing::AssertionFailure() << differing << " pixels differ from " << goldenFile
                                     << ", the first at (" << first % w << ", " << first / w
                                     << "); the picture is in " << actualFile
                                     << "; if the change is intended, rerun with " << kUpdateVariable << "=1";
}

// The picture against tests/golden/expected/NAME.png, honouring the switch.
inline testing::AssertionResult MatchesGolden(const TPixelPlane& picture, const std::string& name) {
  return MatchesGolden(
      picture, std::filesystem::path(ORV_SOURCE_DIR) / "tests/golden/expected" / (name + ".png"),
      std::filesystem::path(ORV_BINARY_DIR) / "tests/golden/actual" / (name + ".png"), UpdateRequested());
}

}  // namespace golden
