#pragma once
// Pictures compared with golden PNG files kept under tests/. Setting the
// environment variable ORV_UPDATE_GOLDENS=1 rewrites the golden from the
// picture instead (after a change that is meant to alter it; look at the new
// file before committing it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace testsupport {

// The PNG writer is deterministic, so equal pictures give equal files.
inline void ExpectGolden(const std::filesystem::path& picture, const std::filesystem::path& golden) {
  const std::string actual = ReadText(picture);
  ASSERT_FALSE(actual.empty()) << picture;
  const char* update = std::getenv("ORV_UPDATE_GOLDENS");
  if (update && std::string(update) == "1") {
    WriteText(golden, actual);
    return;
  }
  EXPECT_TRUE(actual == ReadText(golden))
      << picture << " differs from the golden " << golden << " (ORV_UPDATE_GOLDENS=1 rewrites it)";
}

}  // namespace testsupport
