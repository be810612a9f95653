/*
 * Implements random-access reads over bytes in memory and over a file stream. Both kinds treat an
 * offset outside the data as an empty read and return a short count at the end. OpenSoundFile
 * hands out a file source only after its size is known.
 */
#include "sound/soundsource.h"

#include <algorithm>
#include <cstring>
#include <fstream>

TMemorySoundSource::TMemorySoundSource(std::vector<uint8_t> bytes)
    : data(std::make_shared<const std::vector<uint8_t>>(std::move(bytes))) {}

TMemorySoundSource::TMemorySoundSource(std::shared_ptr<const std::vector<uint8_t>> bytes)
    : data(std::move(bytes)) {}

size_t TMemorySoundSource::ReadAt(int64_t offset, void* destination, size_t count) {
  if (offset < 0 || offset >= Size()) return 0;
  // With 10 bytes, a request for 4 at offset 8 copies 2.
  const size_t n = std::min(count, static_cast<size_t>(Size() - offset));
  std::memcpy(destination, data->data() + offset, n);
  return n;
}

namespace {

class TFileSoundSource : public TSoundSource {
public:
  explicit TFileSoundSource(const std::filesystem::path& path) : in(path, std::ios::binary) {
    if (!in) return;
    in.seekg(0, std::ios::end);
    size = static_cast<int64_t>(in.tellg());
  }
  // tellg gives -1 on failure, so the size is checked as well as the stream.
  bool Opened() const { return static_cast<bool>(in) && size >= 0; }
  int64_t Size() const override { return size; }
  size_t ReadAt(int64_t offset, void* destination, size_t count) override {
    if (offset < 0 || offset >= size) return 0;
    // A read that hit the end leaves the stream in a failed state, which would make later reads
    // fail too.
    in.clear();
    in.seekg(offset);
    in.read(static_cast<char*>(destination), static_cast<std::streamsize>(count));
    return static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0));
  }

private:
  std::ifstream in;
  int64_t size = -1;
};

}  // namespace

std::unique_ptr<TSoundSource> OpenSoundFile(const std::filesystem::path& path) {
  auto file = std::make_unique<TFileSoundSource>(path);
  if (!file->Opened()) return nullptr;
  return file;
}
