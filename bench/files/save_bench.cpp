// What flushing costs per save: a whole file written through the engine's
// file handle (flushed to the disk, renamed, folder flushed) against the same
// write and rename left in the page cache. Run it from a folder on the disk
// that matters: the files go to the working folder, and on a tmpfs such as
// /tmp a flush costs nothing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "files/files.h"

namespace {

namespace fs = std::filesystem;

// The working folder's scratch folder, removed at exit.
class TScratch {
public:
  TScratch() : folder(fs::current_path() / ".orv-save-bench") { fs::create_directories(folder); }
  ~TScratch() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;

  fs::path folder;
};

TScratch& Scratch() {
  static TScratch scratch;
  return scratch;
}

void DurableSave(benchmark::State& state) {
  const std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x5A);
  const fs::path file = Scratch().folder / "SAVEDATA.001";
  for (auto _ : state) {
    if (!files::WriteRealFileAll(file, bytes.data(), bytes.size())) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

void CachedSave(benchmark::State& state) {
  const std::vector<uint8_t> bytes(static_cast<size_t>(state.range(0)), 0x5A);
  const fs::path file = Scratch().folder / "SAVEDATA.002";
  const fs::path temporary = Scratch().folder / ".SAVEDATA.002.tmp";
  for (auto _ : state) {
    std::ofstream(temporary, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    fs::rename(temporary, file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// A settings file, a save file, a large global-data file.
BENCHMARK(DurableSave)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(CachedSave)->Arg(4 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
