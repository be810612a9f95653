#pragma once
// An open file on disk: the engine's file handle. Files are opened only for
// the duration of one read or write. A file opened for writing is written
// under a temporary name beside its target and renamed into place when it is
// closed, so an interrupted write never destroys the previous file. The
// bytes and the rename are flushed to the disk before Close returns, so a
// power cut cannot leave an empty file in their place either.
//
// A TFile has no shared state: a sound channel's reader thread may Seek and
// Read its own handle. The files:: helpers around it (ReadInto, ReadAll, the
// dialogs) belong to the main thread.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>

#include "files/bytesource.h"
#include "platform/filewrite.h"

class TFile final : public TByteSource {
public:
  TFile() = default;
  TFile(TFile&& other) noexcept;
  TFile& operator=(TFile&& other) noexcept;
  TFile(const TFile&) = delete;
  TFile& operator=(const TFile&) = delete;
  // An open write handle is committed as by Close, except while an exception
  // unwinds or after a failed write: then the temporary is dropped and the
  // previous file stays.
  ~TFile() override;

  // An existing regular file, shared for reading; invalid otherwise.
  static TFile OpenForRead(const std::filesystem::path& file);
  // Creates or truncates the temporary beside file; invalid when it cannot.
  static TFile OpenForWrite(const std::filesystem::path& file);

  bool Valid() const { return buffer != nullptr || output.Valid(); }
  bool Writing() const { return writing; }
  // The file read, or the target of a write.
  const std::filesystem::path& RealPath() const { return target; }

  // One read of up to size bytes at the current position; 0 at the end or
  // on an error.
  size_t Read(void* data, size_t size) override;
  // Reading: the length of the file. Writing: the bytes written so far.
  uint64_t Size() override;
  bool Seek(uint64_t offset);
  // Appends size bytes; returns how many were written.
  size_t Write(const void* data, size_t size);
  // Reading: closes. Writing: flushes and renames the temporary over the
  // target; false (with the previous file kept) when any of it failed.
  bool Close();
  // Writing: drops the temporary and keeps the previous file.
  void Discard();

private:
  std::unique_ptr<std::filebuf> buffer;  // reading
  platform::TWriteHandle output;         // writing: the temporary
  std::filesystem::path target;
  std::filesystem::path temporary;
  uint64_t size = 0;
  bool writing = false;
  bool failed = false;
  int exceptionsAtOpen = 0;
};

// The temporary a write to file goes through: a hidden name in the same
// folder, so folder listings never show it and the rename stays on one
// file system.
std::filesystem::path TemporaryFor(const std::filesystem::path& file);
