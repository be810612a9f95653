/*
 * Reads a file through a filebuf, or writes one to a temporary that replaces its target only on a
 * successful commit. An open handle holds either buffer or output, and writing tells which path
 * Close, Discard and the destructor take. Write records a failure in failed, which later makes
 * Close remove the temporary instead of renaming it.
 */
#include "files/file.h"

#include <exception>
#include <utility>

#include "platform/filewrite.h"

namespace fs = std::filesystem;

// For "save/a.dat" this gives "save/.a.dat.tmp".
fs::path TemporaryFor(const fs::path& file) {
  fs::path name = ".";
  name += file.filename();
  name += ".tmp";
  return file.parent_path() / name;
}

TFile::TFile(TFile&& other) noexcept { *this = std::move(other); }

TFile& TFile::operator=(TFile&& other) noexcept {
  if (this != &other) {
    // Settles the file held so far before its members are overwritten. An unfinished write is
    // dropped here, whereas the destructor would normally commit it.
    if (Valid()) {
      if (writing) {
        Discard();
      } else {
        Close();
      }
    }
    buffer = std::move(other.buffer);
    output = std::move(other.output);
    target = std::move(other.target);
    temporary = std::move(other.temporary);
    size = other.size;
    writing = other.writing;
    failed = other.failed;
    exceptionsAtOpen = other.exceptionsAtOpen;
    other.writing = false;
  }
  return *this;
}

TFile::~TFile() {
  if (!Valid()) return;
  // Compares with the count at opening rather than with zero, so a file opened by cleanup code
  // during unwinding (count 1 then and now) is still committed.
  if (writing && (failed || std::uncaught_exceptions() > exceptionsAtOpen)) {
    Discard();
  } else {
    Close();
  }
}

TFile TFile::OpenForRead(const fs::path& file) {
  TFile result;
  std::error_code error;
  if (!fs::is_regular_file(file, error)) return result;
  const uint64_t length = fs::file_size(file, error);
  if (error) return result;
  auto buffer = std::make_unique<std::filebuf>();
  if (!buffer->open(file, std::ios::in | std::ios::binary)) return result;
  result.buffer = std::move(buffer);
  result.target = file;
  result.size = length;
  return result;
}

TFile TFile::OpenForWrite(const fs::path& file) {
  TFile result;
  std::error_code error;
  if (file.filename().empty() || fs::is_directory(file, error)) return result;
  const fs::path temporary = TemporaryFor(file);
  result.output = platform::TWriteHandle::Create(temporary);
  if (!result.output.Valid()) return result;
  result.target = file;
  result.temporary = temporary;
  result.writing = true;
  result.exceptionsAtOpen = std::uncaught_exceptions();
  return result;
}

size_t TFile::Read(void* data, size_t length) {
  if (!Valid() || writing || length == 0) return 0;
  const std::streamsize got = buffer->sgetn(static_cast<char*>(data), static_cast<std::streamsize>(length));
  return got > 0 ? static_cast<size_t>(got) : 0;
}

uint64_t TFile::Size() { return Valid() ? size : 0; }

bool TFile::Seek(uint64_t offset) {
  // An offset equal to size is allowed; the next read then returns 0.
  if (!Valid() || writing || offset > size) return false;
  const auto at = buffer->pubseekoff(static_cast<std::streamoff>(offset), std::ios::beg, std::ios::in);
  // A failed pubseekoff returns -1, which does not match the requested offset.
  return at == std::streampos(static_cast<std::streamoff>(offset));
}

size_t TFile::Write(const void* data, size_t length) {
  if (!Valid() || !writing || failed) return 0;
  if (!output.Write(data, length)) {
    // Later writes are refused from here on, so nothing is appended after a gap.
    failed = true;
    return 0;
  }
  size += length;
  return length;
}

bool TFile::Close() {
  if (!Valid()) return false;
  if (!writing) {
    const bool closed = buffer->close() != nullptr;
    buffer.reset();
    return closed;
  }
  writing = false;
  // The bytes reach the disk before the rename, and the rename before the
  // write counts as done: after a power cut the target holds either the
  // previous file or the whole new one, never an empty one.
  const bool synced = !failed && output.Sync();
  // Closed even when the sync failed, so the handle is let go before the temporary is removed.
  const bool closed = output.Close();
  if (!synced || !closed || !platform::RenameFile(temporary, target)) {
    std::error_code error;
    fs::remove(temporary, error);
    return false;
  }
  platform::SyncFolder(target.parent_path());
  return true;
}

void TFile::Discard() {
  if (!Valid()) return;
  if (buffer) buffer->close();
  buffer.reset();
  output.Close();
  if (writing) {
    std::error_code error;
    fs::remove(temporary, error);
  }
  writing = false;
}
