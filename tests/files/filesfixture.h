#pragma once
// A fresh file layer over a temporary folder tree for each test: program,
// user data and config folders, a mounts list the test fills, and hooks that
// record what they were asked and answer from a queue.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "files/files.h"
#include "files/packwriter.h"
#include "qelib/codepage.h"
#include "support/files.h"

class TFilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::random_device seed;
    root = std::filesystem::temp_directory_path() /
           ("orv-files-" + std::to_string(seed()) + "-" + std::to_string(seed()));
    std::filesystem::create_directories(root / "program");
    std::filesystem::create_directories(root / "media");
    roots.programFolder = root / "program";
    roots.userDataFolder = root / "user" / "tinsel-hats-gw" / "peronari";
    roots.directoryConfig = root / "config" / "pelonari.conf";
    roots.mountsFile = root / "mounts";
    WriteText(roots.mountsFile, "");
    Start();
  }

  void TearDown() override {
    files::Release();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }

  // (Re)initialises the layer with the current roots and recording hooks.
  void Start() {
    files::TFileHooks hooks;
    hooks.fileError = [this](const std::string& text) { return Answer(fileErrors, text); };
    hooks.insertMedium = [this](const std::string& text) { return Answer(mediumRequests, text); };
    hooks.busyCursor = [this](bool busy) { busyCalls.push_back(busy); };
    hooks.postQuit = [this] { ++quitPosts; };
    files::Initialise(roots, hooks);
  }

  static void WriteText(const std::filesystem::path& file, const std::string& text) {
    testsupport::WriteText(file, text);
  }

  static std::string ReadText(const std::filesystem::path& file) { return testsupport::ReadText(file); }

  // Writes an archive of (UTF-8 name, bytes) members into the program folder.
  void WritePack(const std::string& relative, const std::vector<std::pair<std::string, std::string>>& members,
                 const TPackOptions& options = {}) {
    std::vector<TPackInput> inputs;
    for (const auto& [name, bytes] : members) {
      TPackInput input;
      input.name = qelib::Utf8ToCp932(name);
      input.bytes.assign(bytes.begin(), bytes.end());
      inputs.push_back(std::move(input));
    }
    const std::vector<uint8_t> pack = BuildPack(std::move(inputs), options);
    WriteText(roots.programFolder / relative, std::string(pack.begin(), pack.end()));
  }

  static std::string Text(const std::optional<files::TBytes>& bytes) {
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<null>");
  }

  // Adds a mount point to the mounts list the medium search reads.
  void Mount(const std::filesystem::path& point) {
    std::ofstream out(roots.mountsFile, std::ios::app);
    out << "/dev/sr0 " << point.string() << " iso9660 ro 0 0\n";
  }

  std::filesystem::path root;
  files::TFileRoots roots;
  std::vector<std::string> fileErrors;
  std::vector<std::string> mediumRequests;
  std::vector<bool> busyCalls;
  int quitPosts = 0;
  // Answers for the dialogs, in order; an empty queue answers "quit".
  std::deque<bool> answers;
  // Run before a dialog answers, e.g. to insert the medium.
  std::function<void()> onDialog;

private:
  bool Answer(std::vector<std::string>& log, const std::string& text) {
    log.push_back(text);
    if (onDialog) onDialog();
    if (answers.empty()) return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
  }
};
