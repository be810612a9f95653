/*
 * Writes files through a handle that owns its descriptor, and asks an optional hook before each
 * create, write, sync and rename. The hook lets a call run by returning 0, or makes it fail with
 * the errno value it returns. Closing and folder syncing do not ask it.
 */
#include "platform/filewrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

namespace platform {

namespace {

constexpr mode_t kFileMode = 0644;

std::mutex faultMutex;
TWriteFault faultHook;

// Whether the call may run; sets errno when the hook fails it.
bool Allowed(TWriteCall call) {
  // The lock is held while the hook runs, so the hook must not call SetWriteFault or write through
  // these functions.
  const std::lock_guard lock(faultMutex);
  if (!faultHook) return true;
  const int error = faultHook(call);
  if (error == 0) return true;
  errno = error;
  return false;
}

}  // namespace

void SetWriteFault(TWriteFault fault) {
  const std::lock_guard lock(faultMutex);
  faultHook = std::move(fault);
}

TWriteHandle::TWriteHandle(TWriteHandle&& other) noexcept : descriptor(std::exchange(other.descriptor, -1)) {}

TWriteHandle& TWriteHandle::operator=(TWriteHandle&& other) noexcept {
  if (this != &other) {
    Close();
    descriptor = std::exchange(other.descriptor, -1);
  }
  return *this;
}

TWriteHandle::~TWriteHandle() { Close(); }

TWriteHandle TWriteHandle::Create(const std::filesystem::path& file) {
  TWriteHandle handle;
  if (Allowed(TWriteCall::Create))
    handle.descriptor = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kFileMode);
  return handle;
}

bool TWriteHandle::Write(const void* data, size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  // A write may take only part of the data: if 4 of 10 bytes go out, the next pass offers the
  // other 6. Size 0 succeeds even without a valid descriptor.
  while (size > 0) {
    if (!Valid() || !Allowed(TWriteCall::Write)) return false;
    const ssize_t put = write(descriptor, bytes, size);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

bool TWriteHandle::Sync() { return Valid() && Allowed(TWriteCall::Sync) && fsync(descriptor) == 0; }

bool TWriteHandle::Close() {
  if (!Valid()) return false;
  // The descriptor is forgotten before the result is known, so a failed close is never repeated on
  // a number that may since belong to another file.
  return close(std::exchange(descriptor, -1)) == 0;
}

bool RenameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
  return Allowed(TWriteCall::Rename) && std::rename(from.c_str(), to.c_str()) == 0;
}

void SyncFolder(const std::filesystem::path& folder) {
  const int descriptor = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

}  // namespace platform
