#pragma once
// A fresh folder under the system's temporary folder, removed with the object.
#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class TTempDir {
public:
  TTempDir() {
    std::random_device device;
    path = std::filesystem::temp_directory_path() / ("orv-test-" + std::to_string(device()));
    std::filesystem::create_directories(path);
  }
  ~TTempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  std::filesystem::path path;
};

}  // namespace testsupport
