#pragma once
// The file layer: virtual paths (code page 932 bytes with "/" separators)
// turned into files on disk, and every file operation the engine uses. One
// process-wide instance, set up by Initialise at start-up and released at
// shut-down; a test may initialise a fresh one with folders of its own.
//
// Operations asked to retry report failures through the file-error hook
// (dialog 106) and a missing medium through the insert-medium hook (dialog
// 107). "OK" retries; "強制的に終了" (or a missing hook) posts the quit
// message and throws TFileError. Operations without retry fail quietly.
// Everything here runs on the main thread.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file.h"
#include "files/fileerror.h"
#include "files/packlist.h"
#include "qelib/tstring.h"

namespace files {

using TBytes = std::vector<uint8_t>;

// The folders the shell hands over. Empty optional folders take the
// usual defaults.
struct TFileRoots {
  std::filesystem::path programFolder;
  std::filesystem::path userDataFolder;   // created with its parents when missing
  std::filesystem::path settingsFile;     // default: user data folder / "menu.inf"
  std::filesystem::path patchFolder;      // default: program folder / "patch"
  std::filesystem::path directoryConfig;  // the directory-alias file; absent: no aliases
  std::filesystem::path captureFolder;    // default: user data folder / "capture"
  std::filesystem::path mountsFile = "/proc/self/mounts";
};

// The shell's side of the dialogs. Texts are UTF-8, ready to show.
struct TFileHooks {
  // Dialog 106 with the text in its second line; true for "OK".
  std::function<bool(const std::string& text)> fileError;
  // Dialog 107 with the text in its line; true for "OK".
  std::function<bool(const std::string& text)> insertMedium;
  // Called with true before a read and false after it (nested reads make one
  // pair); the shell's cursor handling applies the 300 ms rule.
  std::function<void(bool busy)> busyCursor;
  // Posts the quit message; called just before TFileError is thrown.
  std::function<void()> postQuit;
  // Tells the player once that a file could not be written and the previous
  // one was kept; the game goes on.
  std::function<void(const std::string& text)> writeError;
};

// The local date and time of a file's last write, laid out like the
// Windows SYSTEMTIME the save captions were built from; all zero when unknown.
struct TFileTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t milliseconds = 0;
};

// An archive path and a member name, split from the "archive:member" form.
struct TMemberPath {
  qelib::TString archive;
  qelib::TString member;
};

// Sets up the process-wide file layer: reads the directory-alias file,
// registers medium 1 and creates the user data folder. Closes any archives
// of an earlier set-up.
void Initialise(const TFileRoots& roots, const TFileHooks& hooks);
// Closes the archives and forgets the aliases and media.
void Release();

// The file layer set up for this object's lifetime, so it is released on
// every exit path, an exception's included. The program holds one that
// outlives every object reading or writing files.
class TFileLayer {
public:
  TFileLayer(const TFileRoots& roots, const TFileHooks& hooks) { Initialise(roots, hooks); }
  ~TFileLayer() { Release(); }
  TFileLayer(const TFileLayer&) = delete;
  TFileLayer& operator=(const TFileLayer&) = delete;
};

// Replaces the busy-cursor hook of the current set-up (null: none). The
// cursors set it once they exist and clear it before they go, so a file read
// during shut-down (the settings saved at the end) never reaches them.
void SetBusyCursorHook(std::function<void(bool busy)> hook);

TPackList& Packs();

// The file the virtual path names, by the first rule that applies: "!"
// (switches aliases off), save data, patch folder, alias, numbered medium,
// program folder. Empty when it names nothing (a medium file not found
// without retry, or a save name that would leave its folder).
std::filesystem::path ResolvePath(std::string_view virtualPath, bool retry);

TFile OpenRead(std::string_view virtualPath, bool retry);
// The file is written under a temporary name and renamed into place when the
// handle is closed (see TFile).
TFile OpenWrite(std::string_view virtualPath, bool retry);
// Reads in pieces of at most 1 MiB with the busy cursor shown; stops early
// when a piece returns nothing. Returns the bytes read.
size_t ReadInto(void* buffer, size_t size, TFile& file);
// The rest of the file from its current position; nothing for an invalid
// handle.
std::optional<TBytes> ReadAll(TFile& file);
std::optional<TBytes> ReadFileAll(std::string_view virtualPath, bool retry);
// A member's bytes; a file "patch/<archive without extension>/<member>"
// replaces the member. Nothing when it cannot be read or has no bytes.
std::optional<TBytes> ReadMember(std::string_view archive, std::string_view member, bool retry);
// Absolute offset of a member in its archive, or -1; size receives its size.
int64_t LocateMember(std::string_view archive, std::string_view member, bool retry, int64_t* size = nullptr);

size_t WriteAll(TFile& file, const void* buffer, size_t size);
// Writes the whole file atomically; the bytes written, 0 on failure.
size_t WriteFileAll(std::string_view virtualPath, const void* buffer, size_t size, bool retry);

uint64_t FileSize(TFile& file);
uint64_t FileSizeOf(std::string_view virtualPath, bool retry);
TFileTime FileTime(const TFile& file);
TFileTime FileTimeOf(const std::filesystem::path& file);

bool DeleteFile(std::string_view virtualPath);
// Renames the source over the target in one step (the target stays whole
// when the rename fails); a missing source deletes the target.
bool ReplaceFile(std::string_view target, std::string_view source);

// Entries of a folder whose names do not begin with ".", in byte order of
// their names (names are code page 932).
int32_t CountEntries(std::string_view virtualFolder);
// The names of such entries that are not folders, at most capacity.
std::vector<qelib::TString> ListFiles(std::string_view virtualFolder, size_t capacity);
std::optional<qelib::TString> EntryAt(std::string_view virtualFolder, int32_t index);

TMemberPath ArchiveMemberPath(std::string_view archiveSpec, std::string_view memberSpec,
                              std::string_view extension);

const std::filesystem::path& ProgramFolder();
const std::filesystem::path& UserDataFolder();
const std::filesystem::path& SettingsFile();
const std::filesystem::path& PatchFolder();
// Created when missing.
const std::filesystem::path& CaptureFolder();
// The capture file for a name that comes from game data, or nothing when the
// name is not one plain file name (it can never land outside the folder).
std::optional<std::filesystem::path> CaptureFile(std::string_view cp932Name, std::string_view extension);

// Whole files named by real paths (the settings file, captures).
std::optional<TBytes> ReadRealFileAll(const std::filesystem::path& file);
// Atomic: a temporary renamed into place.
bool WriteRealFileAll(const std::filesystem::path& file, const void* buffer, size_t size);

// Reports a failure through dialog 106: returns after "OK", posts the quit
// message and throws TFileError otherwise. The text is code page 932.
void ReportFileError(std::string_view cp932Text);
// Tells the player through the write-error hook (stderr without one) that the
// file (a virtual or real path, UTF-8) was not written.
void ReportWriteError(const std::string& file);

}  // namespace files
