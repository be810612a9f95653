/*
 * Feeds configuration text straight to ParseDirectoryConfig, and unreadable paths to
 * ReadDirectoryConfig, then checks the aliases and medium folders that come back.
 */
#include "files/directoryconfig.h"

#include <gtest/gtest.h>

#include "qelib/codepage.h"

namespace {

TEST(DirectoryConfig, ReadsAliasesInFileOrder) {
  const TDirectoryConfig config = ParseDirectoryConfig(
      "\xEF\xBB\xBF# aliases\r\n"
      "Directory_misc=/data/misc\r\n"
      "; another comment\n"
      "\n"
      "[pelonari]\n"
      "  Directory_Voice =  \"/data/my voice \"  \n"
      "Directory_背景=1:/bg\n"
      "Other=ignored\n"
      "directory_lower=ignored (the prefix is exact)\n"
      "no equals sign\n"
      "Medium_1=/home/me/disc copy\n"
      "Medium_12=ignored\n");
  ASSERT_EQ(config.aliases.size(), 3u);
  EXPECT_EQ(config.aliases[0].name, "MISC");
  EXPECT_EQ(config.aliases[0].target, "/data/misc");
  EXPECT_EQ(config.aliases[1].name, "VOICE");
  // The quotes keep the space at the end of the value; the unquoted spaces around name and value
  // are dropped.
  EXPECT_EQ(config.aliases[1].target, "/data/my voice ");
  // The configuration text is UTF-8, but alias names are held in code page 932.
  EXPECT_EQ(config.aliases[2].name, qelib::Utf8ToCp932("背景"));
  EXPECT_EQ(config.aliases[2].target, "1:/bg");
  EXPECT_EQ(config.mediumFolders[1], "/home/me/disc copy");
  EXPECT_TRUE(config.mediumFolders[2].empty());
}

TEST(DirectoryConfig, OverlongEntriesAreSkipped) {
  // A value of 1023 bytes is the longest kept. At 1024 bytes the whole entry goes, without
  // truncation, and the next line still parses.
  const std::string longValue(1024, 'x');
  const TDirectoryConfig config =
      ParseDirectoryConfig("Directory_A=" + longValue + "\nDirectory_B=" + std::string(1023, 'y') + "\n");
  ASSERT_EQ(config.aliases.size(), 1u);
  EXPECT_EQ(config.aliases[0].name, "B");
}

TEST(DirectoryConfig, MissingFileMeansNoAliases) {
  EXPECT_TRUE(ReadDirectoryConfig("/nonexistent/orv/pelonari.conf").aliases.empty());
  EXPECT_TRUE(ReadDirectoryConfig("").aliases.empty());
}

}  // namespace
