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
#include "qelib/codepage.h"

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
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
  }

  static std::string ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
