#pragma once
// A game of the test's own: packs and files written into a fresh temporary
// program folder, which the file layer opens (without retry dialogs) and
// which is removed again with the object.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "files/files.h"
#include "files/packwriter.h"

namespace gametest {

class TGameFolder {
public:
  using TBytes = std::vector<uint8_t>;
  using TMembers = std::vector<std::pair<std::string, TBytes>>;

  explicit TGameFolder(const std::string& prefix) {
    std::random_device seed;
    root = std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(seed()) + "-" + std::to_string(seed()));
  }
  ~TGameFolder() {
    if (opened) files::Release();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  TGameFolder(const TGameFolder&) = delete;
  TGameFolder& operator=(const TGameFolder&) = delete;

  // A file of the program folder.
  void Write(const std::string& name, const TBytes& bytes) const {
    WriteFile(root / "program" / name, bytes);
  }
  // A pack of the program folder; returns its bytes.
  TBytes Pack(const std::string& pack, const TMembers& members) const {
    std::vector<TPackInput> inputs;
    for (const auto& [name, bytes] : members) inputs.push_back(TPackInput{name, bytes, {}, 0, 0});
    TBytes bytes = BuildPack(inputs, TPackOptions{});
    Write(pack, bytes);
    return bytes;
  }
  // The file layer opens the folder (once its files are written).
  void Open() {
    files::TFileRoots roots;
    roots.programFolder = root / "program";
    roots.userDataFolder = root / "user";
    roots.mountsFile = root / "mounts";
    WriteFile(roots.mountsFile, {});
    files::TFileHooks hooks;
    hooks.fileError = [](const std::string&) { return false; };
    hooks.postQuit = [] {};
    files::Initialise(roots, hooks);
    opened = true;
  }

private:
  static void WriteFile(const std::filesystem::path& file, const TBytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  std::filesystem::path root;
  bool opened = false;
};

}  // namespace gametest
