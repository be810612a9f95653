// Set-up, folders and the dialogs of the file layer.
#include "files/files.h"

#include <cstdio>

#include "files/filestate.h"
#include "files/names.h"
#include "qelib/codepage.h"

namespace fs = std::filesystem;

namespace files {

namespace {

constexpr const char* kMediumLabel = "ペロナリ -灯りの部屋- DVD-ROM";

// Holds the one instance behind a pointer, so Release can destroy it and State can build a fresh
// one later.
std::unique_ptr<TFileState>& StatePointer() {
  static std::unique_ptr<TFileState> state;
  return state;
}

// The quit message goes out before the throw, since nothing after the throw would run here.
[[noreturn]] void Quit(const std::string& text) {
  if (const auto& postQuit = State().hooks.postQuit) postQuit();
  throw TFileError(text);
}

}  // namespace

// Creates an empty state on demand, so a call before Initialise or after Release finds default
// roots and no hooks rather than a null pointer. References into the state end with Release.
TFileState& State() {
  auto& state = StatePointer();
  if (!state) state = std::make_unique<TFileState>();
  return *state;
}

void Initialise(const TFileRoots& roots, const TFileHooks& hooks) {
  // Dropping the old state first keeps aliases, media and archives of an earlier set-up from
  // mixing with the new ones.
  Release();
  TFileState& state = State();
  state.roots = roots;
  if (state.roots.settingsFile.empty()) state.roots.settingsFile = roots.userDataFolder / "menu.inf";
  if (state.roots.patchFolder.empty()) state.roots.patchFolder = roots.programFolder / "patch";
  if (state.roots.captureFolder.empty()) state.roots.captureFolder = roots.userDataFolder / "capture";
  state.hooks = hooks;
  // The table is replaced as a whole, so the label and the configured folders must be entered
  // after this line.
  state.media = TMediumTable(roots.mountsFile);
  state.media.Register(1, kMediumLabel);
  TDirectoryConfig config = ReadDirectoryConfig(roots.directoryConfig);
  state.aliases = std::move(config.aliases);
  for (int n = 0; n < 10; ++n) {
    // Only digits named in the alias file are set; an empty slot leaves the table's entry alone.
    if (!config.mediumFolders[static_cast<size_t>(n)].empty()) {
      state.media.SetFolder(n, config.mediumFolders[static_cast<size_t>(n)]);
    }
  }
  if (!roots.userDataFolder.empty()) {
    std::error_code error;
    fs::create_directories(roots.userDataFolder, error);
  }
}

void Release() { StatePointer().reset(); }

void SetBusyCursorHook(std::function<void(bool busy)> hook) { State().hooks.busyCursor = std::move(hook); }

TPackList& Packs() { return State().packs; }

// Returns only when the hook answers true, which callers take as leave to try again. A missing
// hook and a false answer both end in Quit.
void ReportFileError(std::string_view cp932Text) {
  const std::string text = qelib::Cp932ToUtf8(cp932Text);
  if (const auto& hook = State().hooks.fileError; hook && hook(text)) return;
  Quit(text);
}

void ReportWriteError(const std::string& file) {
  if (const auto& hook = State().hooks.writeError) {
    hook(file);
  } else {
    std::fprintf(stderr, "orv: %s could not be written; the previous file is kept\n", file.c_str());
  }
}

void AskForMedium(std::string_view utf8Text) {
  const std::string text(utf8Text);
  if (const auto& hook = State().hooks.insertMedium; hook && hook(text)) return;
  Quit(text);
}

// Only the outermost scope calls the hook. With two nested scopes the depth goes 0, 1, 2, 1, 0,
// and the hook sees true at the first step and false at the last.
TBusyScope::TBusyScope() {
  TFileState& state = State();
  if (state.busyDepth++ == 0 && state.hooks.busyCursor) state.hooks.busyCursor(true);
}

TBusyScope::~TBusyScope() {
  TFileState& state = State();
  if (--state.busyDepth == 0 && state.hooks.busyCursor) state.hooks.busyCursor(false);
}

const fs::path& ProgramFolder() { return State().roots.programFolder; }
const fs::path& UserDataFolder() { return State().roots.userDataFolder; }
const fs::path& SettingsFile() { return State().roots.settingsFile; }
const fs::path& PatchFolder() { return State().roots.patchFolder; }

const fs::path& CaptureFolder() {
  const fs::path& folder = State().roots.captureFolder;
  std::error_code error;
  // A failure to create the folder is ignored here and shows up when a file in it is opened.
  if (!folder.empty()) fs::create_directories(folder, error);
  return folder;
}

// For "shot1" and ".png" this gives "shot1.png" in the capture folder. The folder is created only
// after the name has passed the checks.
std::optional<fs::path> CaptureFile(std::string_view cp932Name, std::string_view extension) {
  if (!IsPlainFileName(cp932Name)) return std::nullopt;
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  if (!extension.empty() && !IsPlainFileName(extension)) return std::nullopt;
  std::string name = qelib::Cp932ToUtf8(cp932Name);
  // Checked again after conversion, because the UTF-8 form is what is joined to the folder, and a
  // separator or ".." in it would change where the path leads.
  if (name.find('/') != std::string::npos || name == "." || name == "..") return std::nullopt;
  if (!extension.empty()) name += "." + std::string(extension);
  return CaptureFolder() / name;
}

}  // namespace files
