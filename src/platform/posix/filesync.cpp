/*
 * Flushes a file or folder to disk by opening it, calling fsync and closing it again.
 */
#include "platform/filesync.h"

#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

bool SyncOpened(const std::filesystem::path& path, int flags) {
  const int fd = open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = fsync(fd) == 0;
  close(fd);
  return synced;
}

}  // namespace

bool SyncFile(const std::filesystem::path& file) { return SyncOpened(file, O_RDONLY); }

void SyncFolder(const std::filesystem::path& folder) {
  // An empty path, as a bare file name's parent is, means the current folder.
  SyncOpened(folder.empty() ? std::filesystem::path(".") : folder, O_RDONLY | O_DIRECTORY);
}

}  // namespace platform
