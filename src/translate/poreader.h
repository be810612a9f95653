#pragma once
// Reads a translation file in the GNU gettext PO form. A file with errors
// loads every entry that parses; each problem becomes a diagnostic naming the
// file and line. Obsolete entries and the header are left out.
#include <filesystem>
#include <string>
#include <vector>

#include "translate/catalogue.h"

namespace translate {

struct TPoFile {
  TCatalogue catalogue;
  std::vector<std::string> diagnostics;
  bool opened = false;  // false: the file could not be read at all
};

TPoFile ReadPoFile(const std::filesystem::path& path);

}  // namespace translate
