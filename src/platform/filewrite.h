#pragma once
// The calls a file write makes, one by one: create, write, sync, rename.
// A rename is durable only once the renamed file's bytes and the folder entry
// naming it have both reached the disk; the page cache alone may lose either,
// leaving an empty file under the new name. Safe from any thread.
//
// Every call passes through a fault hook first, so a test can make any one of
// them fail as a full disk, a failing disk or a read-only folder would, and
// show that each write path keeps the previous file.
#include <cstddef>
#include <filesystem>
#include <functional>

namespace platform {

enum class TWriteCall { Create, Write, Sync, Rename };

// The error number a call fails with (ENOSPC, EIO, EROFS…), 0 to let it run.
using TWriteFault = std::function<int(TWriteCall call)>;
// For tests: from now on every call asks the hook first; null removes it.
void SetWriteFault(TWriteFault fault);

// A file created (or truncated) for writing; closed when destroyed.
class TWriteHandle {
public:
  TWriteHandle() = default;
  TWriteHandle(TWriteHandle&& other) noexcept;
  TWriteHandle& operator=(TWriteHandle&& other) noexcept;
  TWriteHandle(const TWriteHandle&) = delete;
  TWriteHandle& operator=(const TWriteHandle&) = delete;
  ~TWriteHandle();

  // Invalid when the file cannot be created.
  static TWriteHandle Create(const std::filesystem::path& file);
  bool Valid() const { return descriptor >= 0; }
  // All size bytes, or false.
  bool Write(const void* data, size_t size);
  // Waits until the bytes are on the disk; false when they may not be.
  bool Sync();
  // False when the close reported an error (the bytes may be lost).
  bool Close();

private:
  int descriptor = -1;
};

// Replaces to by from in one step: a reader sees the old file or the new one.
bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to);
// Waits until the folder's entries (a rename into it) are on the disk. File
// systems that cannot sync a folder are taken as done.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace platform
