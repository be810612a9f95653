/*
 * Finds the folder that stands for a numbered medium. Scan uses the medium's named folder if it
 * has one; otherwise it walks the roots that MountedRoots reads from the mounts table and returns
 * the first in which HoldsMarker sees the marker entry. Nothing is remembered here: each search
 * reads the table again, and keeping the result through SetRoot is left to the caller.
 */
#include "files/media.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

namespace fs = std::filesystem;

namespace {

// File systems that never hold a disc or a copy of one.
constexpr std::array<std::string_view, 18> kPseudoTypes = {
    "proc",   "sysfs", "devtmpfs", "devpts",    "cgroup",   "cgroup2", "securityfs", "debugfs",     "tracefs",
    "pstore", "bpf",   "mqueue",   "hugetlbfs", "configfs", "fusectl", "autofs",     "binfmt_misc", "nsfs"};

// Mount points escape space, tab, newline and backslash as \ooo.
std::string Unescape(std::string_view field) {
  const auto octal = [&](size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
  std::string out;
  for (size_t i = 0; i < field.size(); ++i) {
    if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      // Three octal digits make one byte: "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a space.
      out.push_back(
          static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

bool HoldsMarker(const fs::path& root, const std::string& marker) {
  std::error_code error;
  // The exact name is tried first, so the root is listed only if that lookup finds nothing.
  if (fs::exists(root / marker, error)) return true;
  fs::directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  if (error) return false;
  for (const fs::directory_entry& entry : it) {
    if (EqualsNoCase(entry.path().filename().string(), marker)) return true;
  }
  return false;
}

}  // namespace

std::optional<fs::path> TMediumTable::Scan(int n) const {
  const TMedium& medium = At(n);
  std::error_code error;
  if (!medium.folder.empty()) {
    if (fs::is_directory(medium.folder, error)) return medium.folder;
    // A named folder that is not there ends the search; the mounts are not tried in its place.
    return std::nullopt;
  }
  const std::string marker = MarkerName(n);
  for (const fs::path& root : MountedRoots(mountsFile)) {
    if (HoldsMarker(root, marker)) return root;
  }
  return std::nullopt;
}

std::vector<fs::path> MountedRoots(const fs::path& mountsFile) {
  std::vector<fs::path> roots;
  std::ifstream mounts(mountsFile);
  std::string line;
  while (std::getline(mounts, line)) {
    std::istringstream fields(line);
    std::string device, point, type;
    if (!(fields >> device >> point >> type)) continue;
    // Decoding waits until the line is split, since a decoded space would cut the mount point in
    // two.
    if (std::find(kPseudoTypes.begin(), kPseudoTypes.end(), type) == kPseudoTypes.end())
      roots.push_back(Unescape(point));
  }
  return roots;
}
