// Opening, reading and writing files and archive members by virtual path.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "files/filestate.h"
#include "files/names.h"
#include "platform/filewrite.h"
#include "qelib/codepage.h"

namespace fs = std::filesystem;

namespace files {

namespace {

// Upper limit for one Read call in ReadInto, which yields the thread between pieces.
constexpr size_t kPiece = 1048576;

struct TListed {
  qelib::TString name;  // code page 932
  bool folder;
};

// The entries of a folder whose names do not begin with ".", sorted by their
// code page 932 names so that indices stay stable between calls.
std::vector<TListed> Entries(std::string_view virtualFolder) {
  std::vector<TListed> entries;
  // Resolved without retry, so a folder that names nothing gives an empty list instead of a
  // dialog.
  const fs::path folder = ResolvePath(virtualFolder, false);
  std::error_code error;
  if (folder.empty()) return entries;
  fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  if (error) return entries;
  for (const fs::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.')) continue;
    std::error_code ignored;
    // When the type cannot be determined, is_directory returns false and the entry is listed as a
    // file.
    entries.push_back({qelib::Utf8ToCp932(name), entry.is_directory(ignored)});
  }
  std::sort(entries.begin(), entries.end(),
            [](const TListed& a, const TListed& b) { return a.name < b.name; });
  return entries;
}

}  // namespace

// The path is resolved again on every pass, so a file or medium that turned up while the dialog
// was open is found. With retry the loop ends only with a valid handle or with the TFileError
// thrown by ReportFileError; without it the caller must check Valid.
TFile OpenRead(std::string_view virtualPath, bool retry) {
  for (;;) {
    const fs::path real = ResolvePath(virtualPath, retry);
    TFile file = real.empty() ? TFile() : TFile::OpenForRead(real);
    if (file.Valid() || !retry) return file;
    ReportFileError(virtualPath);
  }
}

TFile OpenWrite(std::string_view virtualPath, bool retry) {
  for (;;) {
    const fs::path real = ResolvePath(virtualPath, retry);
    TFile file = real.empty() ? TFile() : TFile::OpenForWrite(real);
    if (file.Valid() || !retry) return file;
    ReportFileError(virtualPath);
  }
}

// A read of 2.5 MiB asks for 1 MiB, 1 MiB and 0.5 MiB. The busy scope spans the whole loop, so the
// cursor does not flicker between pieces. A result below size means the end of the file or a read
// error; the two are not told apart.
size_t ReadInto(void* buffer, size_t size, TFile& file) {
  TBusyScope busy;
  auto* out = static_cast<uint8_t*>(buffer);
  size_t total = 0;
  while (total < size) {
    const size_t got = file.Read(out + total, std::min(kPiece, size - total));
    if (got == 0) break;
    total += got;
    std::this_thread::yield();
  }
  return total;
}

std::optional<TBytes> ReadAll(TFile& file) {
  if (!file.Valid()) return std::nullopt;
  TBytes bytes(static_cast<size_t>(file.Size()));
  // The buffer is sized for the whole file, then cut to what was read. With 100 bytes and the
  // position at 40, 100 are allocated and 60 remain.
  bytes.resize(ReadInto(bytes.data(), bytes.size(), file));
  return bytes;
}

std::optional<TBytes> ReadFileAll(std::string_view virtualPath, bool retry) {
  TFile file = OpenRead(virtualPath, retry);
  return ReadAll(file);
}

std::optional<TBytes> ReadRealFileAll(const fs::path& path) {
  TFile file = TFile::OpenForRead(path);
  return ReadAll(file);
}

// Looks only in the archive itself and does not consult the patch folder, unlike ReadMember. The
// size is cleared first, so a caller that gets -1 also sees 0 there.
int64_t LocateMember(std::string_view archive, std::string_view member, bool retry, int64_t* size) {
  if (size) *size = 0;
  while (!Packs().Ensure(archive, retry)) {
    if (!retry) return -1;
    ReportFileError(archive);
  }
  // Get comes after a successful Ensure, because the pointer is used below without a null check.
  const TPackArchive* pack = Packs().Get(archive);
  for (;;) {
    const TPackMember found = pack->Find(member);
    if (found.found) {
      if (size) *size = found.size;
      return found.offset;
    }
    if (!retry) return -1;
    ReportFileError(member);
  }
}

std::optional<TBytes> ReadMember(std::string_view archive, std::string_view member, bool retry) {
  // The patch name swaps the archive's extension for the member: "data.pk" and "a.bmp" give
  // "data/a.bmp". Without a dot, rfind returns npos and substr keeps the whole name.
  const size_t dot = archive.rfind('.');
  qelib::TString patchName(archive.substr(0, dot));
  patchName += '/';
  patchName += member;
  // A patch file decides the result alone: if it cannot be read, the archive is not tried instead.
  // The check also runs before Ensure, so a patched member does not need its archive.
  if (std::optional<fs::path> patched = PatchFile(patchName)) return ReadRealFileAll(*patched);

  if (!Packs().Ensure(archive, retry)) return std::nullopt;
  const TPackArchive* pack = Packs().Get(archive);
  TPackMember found = pack->Find(member);
  while (!found.found && retry) {
    ReportFileError(member);
    found = pack->Find(member);
  }
  if (!found.found || found.size == 0) return std::nullopt;

  TFile file = OpenRead(archive, retry);
  if (!file.Valid()) {
    if (retry) ReportFileError(member);
    return std::nullopt;
  }
  // The offset counts from the start of the archive, so the fresh handle can seek to it directly.
  if (!file.Seek(static_cast<uint64_t>(found.offset))) return std::nullopt;
  TBytes bytes(static_cast<size_t>(found.size));
  // A short read is treated as failure, so callers do not receive a partly filled member.
  if (ReadInto(bytes.data(), bytes.size(), file) != bytes.size()) return std::nullopt;
  return bytes;
}

size_t WriteAll(TFile& file, const void* buffer, size_t size) {
  if (!file.Valid() || !file.Writing()) {
    ReportFileError("write error");
    return 0;
  }
  return file.Write(buffer, size);
}

size_t WriteFileAll(std::string_view virtualPath, const void* buffer, size_t size, bool retry) {
  TFile file = OpenWrite(virtualPath, retry);
  if (!file.Valid()) return 0;
  const size_t written = WriteAll(file, buffer, size);
  // Only Close puts the file in place, so the count is returned only if it succeeds. After a
  // failed write Close returns false and the result is 0.
  return file.Close() ? written : 0;
}

bool WriteRealFileAll(const fs::path& path, const void* buffer, size_t size) {
  TFile file = TFile::OpenForWrite(path);
  if (!file.Valid()) return false;
  // If the write falls short, Close is skipped and the destructor discards the temporary, because
  // failed is set.
  return file.Write(buffer, size) == size && file.Close();
}

uint64_t FileSize(TFile& file) {
  if (!file.Valid()) {
    ReportFileError("get file size error");
    return 0;
  }
  return file.Size();
}

uint64_t FileSizeOf(std::string_view virtualPath, bool retry) {
  TFile file = OpenRead(virtualPath, retry);
  return file.Valid() ? file.Size() : 0;
}

TFileTime FileTimeOf(const fs::path& path) {
  TFileTime result;
  std::error_code error;
  const fs::file_time_type written = fs::last_write_time(path, error);
  if (error) return result;
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm local{};
  if (!localtime_r(&seconds, &local)) return result;
  // The part below one second: 12.345 s with seconds at 12 leaves 345 ms. Times before 1970 or a
  // rounding to_time_t can make it negative, which the clamp below turns into 0 before the
  // unsigned cast.
  const auto sinceSecond = system - std::chrono::system_clock::from_time_t(seconds);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceSecond).count();
  // The tm fields count years from 1900 and months from 0, so 124 and 0 become 2024 and 1. The
  // weekday needs no shift, as both layouts start with Sunday as 0.
  result.year = static_cast<uint16_t>(local.tm_year + 1900);
  result.month = static_cast<uint16_t>(local.tm_mon + 1);
  result.dayOfWeek = static_cast<uint16_t>(local.tm_wday);
  result.day = static_cast<uint16_t>(local.tm_mday);
  result.hour = static_cast<uint16_t>(local.tm_hour);
  result.minute = static_cast<uint16_t>(local.tm_min);
  result.second = static_cast<uint16_t>(local.tm_sec);
  result.milliseconds = static_cast<uint16_t>(std::clamp<int64_t>(millis, 0, 999));
  return result;
}

TFileTime FileTime(const TFile& file) { return file.Valid() ? FileTimeOf(file.RealPath()) : TFileTime{}; }

bool DeleteFile(std::string_view virtualPath) {
  const fs::path real = ResolvePath(virtualPath, false);
  std::error_code error;
  // The IsFile test matters because fs::remove would also delete an empty folder.
  return !real.empty() && IsFile(real) && fs::remove(real, error);
}

bool ReplaceFile(std::string_view target, std::string_view source) {
  const fs::path to = ResolvePath(target, false);
  const fs::path from = ResolvePath(source, false);
  if (to.empty() || from.empty()) return false;
  if (IsFile(from)) return platform::RenameFile(from, to);
  // A missing source still clears the target, as shifting an empty slot does.
  std::error_code error;
  if (IsFile(to)) fs::remove(to, error);
  // False even when the target was cleared: true means that a source was renamed into place.
  return false;
}

// Folders are counted too, so valid indices for EntryAt run from 0 to this count minus 1. Each
// call scans the folder anew, and a change on disk between calls can shift them.
int32_t CountEntries(std::string_view virtualFolder) {
  return static_cast<int32_t>(Entries(virtualFolder).size());
}

// Positions in this list are not EntryAt indices, as folders are left out. With a folder "a" and
// files "b" and "c", "b" is first here but has index 1 there.
std::vector<qelib::TString> ListFiles(std::string_view virtualFolder, size_t capacity) {
  std::vector<qelib::TString> names;
  for (TListed& entry : Entries(virtualFolder)) {
    if (names.size() >= capacity) break;
    if (!entry.folder) names.push_back(std::move(entry.name));
  }
  return names;
}

std::optional<qelib::TString> EntryAt(std::string_view virtualFolder, int32_t index) {
  std::vector<TListed> entries = Entries(virtualFolder);
  if (index < 0 || static_cast<size_t>(index) >= entries.size()) return std::nullopt;
  return std::move(entries[static_cast<size_t>(index)].name);
}

// A prefix in the member overrides the archive: "snd", "voice:a01.wav" and ".ogg" give "voice.pk"
// and "a01.ogg". Only the first colon splits, and an empty extension leaves the member's own in
// place.
TMemberPath ArchiveMemberPath(std::string_view archiveSpec, std::string_view memberSpec,
                              std::string_view extension) {
  TMemberPath result{qelib::TString(archiveSpec), qelib::TString(memberSpec)};
  if (const size_t colon = memberSpec.find(':'); colon != std::string_view::npos) {
    result.archive = memberSpec.substr(0, colon);
    result.member = memberSpec.substr(colon + 1);
  }
  // One leading dot is dropped, so "ogg" and ".ogg" give the same result.
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (!extension.empty()) {
    if (const size_t dot = ExtensionDot(result.member); dot != std::string_view::npos)
      result.member.resize(dot);
    result.member += '.';
    result.member += extension;
  }
  if (const size_t dot = ExtensionDot(result.archive); dot != std::string_view::npos)
    result.archive.resize(dot);
  result.archive += ".pk";
  return result;
}

}  // namespace files
