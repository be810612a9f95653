#pragma once
// Random-access bytes a sound is read from: a pack file on disk, or a whole
// sound file held in memory.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

class TSoundSource {
public:
  virtual ~TSoundSource() = default;
  virtual int64_t Size() const = 0;
  // Copies up to count bytes at offset into destination and returns how many
  // were copied: fewer at the end, 0 past it, at a negative offset or on a
  // read error.
  virtual size_t ReadAt(int64_t offset, void* destination, size_t count) = 0;
  // Reads exactly count bytes; false when they are not all there.
  bool ReadExact(int64_t offset, void* destination, size_t count) {
    return ReadAt(offset, destination, count) == count;
  }
};

class TMemorySoundSource : public TSoundSource {
public:
  explicit TMemorySoundSource(std::vector<uint8_t> bytes);
  explicit TMemorySoundSource(std::shared_ptr<const std::vector<uint8_t>> bytes);
  int64_t Size() const override { return static_cast<int64_t>(data->size()); }
  size_t ReadAt(int64_t offset, void* destination, size_t count) override;

private:
  std::shared_ptr<const std::vector<uint8_t>> data;
};

// Opens a file for reading; null when it cannot be opened.
std::unique_ptr<TSoundSource> OpenSoundFile(const std::filesystem::path& path);
