#pragma once
// The process-wide state behind files.h; internal to the file layer.
#include <filesystem>
#include <optional>
#include <string_view>

#include "files/directoryconfig.h"
#include "files/files.h"
#include "files/media.h"

namespace files {

struct TFileState {
  TFileRoots roots;
  TFileHooks hooks;
  std::vector<TDirectoryAlias> aliases;
  TMediumTable media;
  TPackList packs;
  int busyDepth = 0;
};

TFileState& State();

// Shows the insert-medium dialog: returns after "OK", quits otherwise.
void AskForMedium(std::string_view utf8Text);

// The real file for a path under a folder, matching letter case loosely
// where the exact name does not exist (game data comes from a file system
// that ignores case).
std::filesystem::path OnDisk(const std::filesystem::path& path);
// base + "/" + a UTF-8 relative name; a leading "/" never makes it absolute.
std::filesystem::path Join(const std::filesystem::path& base, std::string_view utf8);
// The file in the patch folder that replaces this virtual path, if any.
std::optional<std::filesystem::path> PatchFile(std::string_view virtualPath);
bool IsFile(const std::filesystem::path& path);

// Shows the busy cursor for its lifetime.
class TBusyScope {
public:
  TBusyScope();
  ~TBusyScope();
  TBusyScope(const TBusyScope&) = delete;
  TBusyScope& operator=(const TBusyScope&) = delete;
};

}  // namespace files
