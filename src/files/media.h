#pragma once
// The numbered media 0..9 and how one is found among the mounted file
// systems. A folder holds medium N when the directory-alias file names it
// ("Medium_N=folder"), or when it is a mount point whose root holds an entry
// named "orv-medium-N" (any letter case). A found root is remembered until
// the next search of that medium.
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

class TMediumTable {
public:
  struct TMedium {
    std::string label;             // UTF-8, shown in the insert-medium dialog
    std::filesystem::path folder;  // named in the alias file, or empty
    std::filesystem::path root;    // where it was found; empty until then
  };

  explicit TMediumTable(std::filesystem::path mountsFile = "/proc/self/mounts")
      : mountsFile(std::move(mountsFile)) {}

  void Register(int n, std::string label) { media[Index(n)].label = std::move(label); }
  void SetFolder(int n, std::filesystem::path folder) { media[Index(n)].folder = std::move(folder); }
  const TMedium& At(int n) const { return media[Index(n)]; }
  void SetRoot(int n, std::filesystem::path root) { media[Index(n)].root = std::move(root); }
  // A medium the program expects (it has a label or a named folder); the
  // insert-medium dialog asks only for these.
  bool Known(int n) const { return !At(n).label.empty() || !At(n).folder.empty(); }

  // One search for medium n, without dialogs.
  std::optional<std::filesystem::path> Scan(int n) const;

  static std::string MarkerName(int n) { return "orv-medium-" + std::to_string(n); }

private:
  static size_t Index(int n) { return static_cast<size_t>(n < 0 || n > 9 ? 0 : n); }

  std::filesystem::path mountsFile;
  std::array<TMedium, 10> media;
};

// The mount points of the real file systems in a mounts table (the form of
// /proc/self/mounts), in its order; pseudo file systems (proc, sysfs, autofs
// and the like) are left out, since looking into them costs time and some
// mount on access.
std::vector<std::filesystem::path> MountedRoots(const std::filesystem::path& mountsFile);
