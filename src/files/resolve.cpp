// Virtual paths to files on disk: the six rules of ResolvePath, the patch
// folder and the numbered media.
#include <algorithm>

#include "files/filestate.h"
#include "files/names.h"

namespace fs = std::filesystem;

namespace files {

namespace {

// Starts with a line break, so the medium's label that Locate puts in front stands on a line of
// its own.
constexpr const char* kInsertText = "\nを DVD-ROM ドライブに挿入してください";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) {
             // Only ASCII letters fold; the bytes of multi-byte characters must match exactly.
             return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
           };
           return lower(x) == lower(y);
         });
}

// The entry of folder whose name matches name apart from ASCII letter case;
// the smallest such name when several do, so the choice never depends on the
// order of the directory.
std::optional<fs::path> MatchNoCase(const fs::path& folder, const std::string& name) {
  std::error_code error;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return std::nullopt;
  std::optional<std::string> best;
  for (const fs::directory_entry& entry : it) {
    const std::string candidate = entry.path().filename().string();
    // The comparison is byte-wise: with "DATA.PK" and "data.pk" both on disk, a request for
    // "Data.pk" gets "DATA.PK", since 'D' sorts before 'd'.
    if (EqualsNoCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

// Locates medium n: until it is found, the insert-medium dialog asks for it.
// A medium the program does not know is looked for once, without asking.
bool Locate(int n) {
  TMediumTable& media = State().media;
  for (;;) {
    if (std::optional<fs::path> root = media.Scan(n)) {
      media.SetRoot(n, *root);
      return true;
    }
    if (!media.Known(n)) return false;
    AskForMedium(media.At(n).label + kInsertText);
  }
}

// A recorded root is believed without a new scan, so a medium changed since then shows only when a
// file is missing. That is why the callers below run Locate themselves after a miss.
bool EnsureLocated(int n) { return !State().media.At(n).root.empty() || Locate(n); }

// root + tail + "/" + rest, where tail is what follows "N:" in an alias
// target or a numbered path.
fs::path OnMedium(int n, std::string_view tail, std::string_view rest) {
  std::string relative(tail);
  std::replace(relative.begin(), relative.end(), '\\', '/');
  if (!rest.empty()) {
    // A target "2:\data" with rest "a.sg" arrives as tail "\data" and becomes "/data/" plus the
    // disk name of "a.sg". Join then drops the leading slash, so the result stays below the root.
    if (!relative.empty() && relative.back() != '/') relative += '/';
    relative += DiskName(rest);
  }
  return OnDisk(Join(State().media.At(n).root, relative));
}

fs::path ResolveSaveData(std::string_view path, size_t slash) {
  const std::string folderName = DiskName(path.substr(0, slash));
  const std::string_view restName = path.substr(slash + 1);
  const std::optional<fs::path> rest = restName.empty() ? fs::path() : ContainedPath(DiskName(restName));
  // This check has to precede create_directories, so that a refused name leaves no folder behind.
  // The empty path tells the caller of the refusal.
  if (folderName.find('/') != std::string::npos || !rest) return {};
  const fs::path folder = UserDataFolder() / folderName;
  std::error_code error;
  fs::create_directories(folder, error);
  return rest->empty() ? folder : OnDisk(folder / *rest);
}

fs::path ResolveAlias(const TDirectoryAlias& alias, std::string_view rest, bool retry) {
  const std::string& target = alias.target;
  // A target that does not begin with a digit is itself the base folder; no medium is involved and
  // retry has no effect.
  if (target.empty() || !IsDigit(target[0])) return OnDisk(Join(target, DiskName(rest)));
  const int n = target[0] - '0';
  const std::string_view tail = target.size() > 2 ? std::string_view(target).substr(2) : std::string_view();
  if (!EnsureLocated(n)) return {};
  fs::path built = OnMedium(n, tail, rest);
  if (IsFile(built)) return built;
  // Without retry a missing file gives the empty path. With it the medium is located once more and
  // the rebuilt path is returned unchecked, so it may still name no file.
  if (!retry) return {};
  Locate(n);
  return OnMedium(n, tail, rest);
}

fs::path ResolveNumbered(int n, std::string_view rest) {
  if (!EnsureLocated(n)) return {};
  fs::path built = OnMedium(n, {}, rest);
  // At most two more searches; after them the last path is returned even if nothing is there.
  for (int attempt = 0; attempt < 2 && !IsFile(built); ++attempt) {
    if (!Locate(n)) return {};
    built = OnMedium(n, {}, rest);
  }
  return built;
}

}  // namespace

bool IsFile(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

fs::path Join(const fs::path& base, std::string_view utf8) {
  while (!utf8.empty() && utf8.front() == '/') utf8.remove_prefix(1);
  // Returning the base as it is avoids a trailing separator.
  if (utf8.empty()) return base;
  if (base.empty()) return fs::path(std::string(utf8));
  return base / std::string(utf8);
}

fs::path OnDisk(const fs::path& path) {
  std::error_code error;
  if (path.empty() || fs::exists(path, error)) return path;
  fs::path current;
  auto part = path.begin();
  for (; part != path.end(); ++part) {
    fs::path next = current / *part;
    // The first part, such as "/" or the first folder of a relative path, is taken as written;
    // case matching starts with the second.
    if (current.empty() || fs::exists(next, error)) {
      current = std::move(next);
      continue;
    }
    std::optional<fs::path> match = MatchNoCase(current, part->string());
    if (!match) break;
    current = std::move(*match);
  }
  // Past the first part that matches nothing the rest is kept as written.
  for (; part != path.end(); ++part) current /= *part;
  return current;
}

std::optional<fs::path> PatchFile(std::string_view virtualPath) {
  if (!virtualPath.empty() && virtualPath.front() == '!') virtualPath.remove_prefix(1);
  const fs::path& folder = PatchFolder();
  std::error_code error;
  if (folder.empty() || !fs::is_directory(folder, error)) return std::nullopt;
  fs::path candidate = OnDisk(Join(folder, DiskName(virtualPath)));
  if (!IsFile(candidate)) return std::nullopt;
  return candidate;
}

fs::path ResolvePath(std::string_view path, bool retry) {
  bool aliasesOn = true;
  if (!path.empty() && path.front() == '!') {
    path.remove_prefix(1);
    aliasesOn = false;
  }
  const size_t slash = path.find('/');
  const bool hasFolder = slash != std::string_view::npos && slash >= 1;
  // Tested before the patch folder and the aliases, so neither can redirect saves. It is a prefix
  // test: "savedata2/x" comes here too, while "savedata" without a slash does not.
  if (path.starts_with("savedata") && hasFolder) return ResolveSaveData(path, slash);
  if (std::optional<fs::path> patched = PatchFile(path)) return *patched;
  if (aliasesOn && hasFolder) {
    const qelib::TString head = FoldUpper(path.substr(0, slash));
    for (const TDirectoryAlias& alias : State().aliases) {
      // The first alias that matches decides, even when its result is empty; the later rules are
      // not tried.
      if (alias.name == head) return ResolveAlias(alias, path.substr(slash + 1), retry);
    }
  }
  if (path.size() >= 2 && IsDigit(path[0]) && path[1] == ':')
    return ResolveNumbered(path[0] - '0', path.substr(2));
  return OnDisk(Join(ProgramFolder(), DiskName(path)));
}

}  // namespace files
