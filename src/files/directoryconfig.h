#pragma once
// The directory-alias file that stands in for the registry key
// "Software\tinsel-hats-gw\pelonari": UTF-8 text, one "Name=Value" per line.
// "Directory_NAME=target" defines an alias, "Medium_N=folder" names the
// folder that holds numbered medium N. Blank lines and lines starting with
// "#" or ";" are ignored; see docs/files.md.
#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qelib/tstring.h"

struct TDirectoryAlias {
  qelib::TString name;  // code page 932, folded to upper case
  std::string target;   // UTF-8: a folder, or "N:..." for medium N
};

struct TDirectoryConfig {
  std::vector<TDirectoryAlias> aliases;  // in file order
  std::array<std::filesystem::path, 10> mediumFolders;
};

TDirectoryConfig ParseDirectoryConfig(std::string_view text);
// An absent or unreadable file gives an empty configuration.
TDirectoryConfig ReadDirectoryConfig(const std::filesystem::path& file);
