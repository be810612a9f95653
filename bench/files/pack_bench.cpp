// Archive lookups and member reads at the scale of the game's largest packs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "files/files.h"
#include "files/packarchive.h"
#include "files/packwriter.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMembers = 100000;
constexpr size_t kBigMember = 100u * 1024 * 1024;

// The name depends on i alone, so the lookup benchmarks can rebuild the fixture's names without
// keeping a list. For i = 40 the folder number is 40 % 37 = 3, giving "voice/ch03/v000040.px".
std::string NameOf(int i) {
  char name[64];
  std::snprintf(name, sizeof name, "voice/ch%02d/v%06d.px", i % 37, i);
  return name;
}

// The benchmark's files, made once and removed at exit.
class TFixture {
public:
  TFixture()
      : folder(fs::temp_directory_path() / ("orv-files-bench-" + std::to_string(std::random_device()()))) {
    fs::create_directories(folder / "misc");
    std::vector<TPackInput> members;
    for (int i = 0; i < kMembers; ++i) {
      TPackInput m;
      m.name = NameOf(i);
      // The first two bytes hold the low 16 bits of i: member 300 gets {44, 1, 0, 0}. From i =
      // 65536 on, the contents repeat.
      m.bytes = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), 0, 0};
      members.push_back(std::move(m));
    }
    TPackOptions options;
    KeysFromSeed(1, options);
    smallPack = BuildPack(std::move(members), options);
    // The stream is a temporary, so the file is flushed and closed when this statement ends.
    std::ofstream(folder / "misc/voice.pk", std::ios::binary)
        .write(reinterpret_cast<const char*>(smallPack.data()),
               static_cast<std::streamsize>(smallPack.size()));

    std::vector<uint8_t> big(kBigMember);
    // One byte in each 4096 is set to its block number modulo 256, and the rest stay zero.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<uint8_t>(i >> 12);
    std::ofstream(folder / "plain.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
    TPackInput member;
    member.name = "movie.bin";
    member.file = folder / "plain.bin";
    member.size = big.size();
    std::ofstream out(folder / "misc/big.pk", std::ios::binary);
    WritePack(out, {member}, options);

    files::TFileRoots roots;
    roots.programFolder = folder;
    roots.userDataFolder = folder / "user";
    files::Initialise(roots, {});
  }
  ~TFixture() {
    // The file layer is released before its folder is deleted. The error_code form of remove_all
    // keeps a failed deletion from throwing out of the destructor.
    files::Release();
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }

  fs::path folder;
  std::vector<uint8_t> smallPack;
};

// Built on the first call, so a benchmark must call this before its timed loop, or the first
// iteration would also pay for writing both packs.
TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

void BM_OpenArchiveFromFile(benchmark::State& state) {
  const fs::path file = Fixture().folder / "misc/voice.pk";
  for (auto _ : state) {
    // A new archive for each iteration, so its destruction is timed along with the opening.
    TPackArchive archive;
    benchmark::DoNotOptimize(archive.OpenFile(file));
  }
  state.SetLabel("100,000 members");
}
BENCHMARK(BM_OpenArchiveFromFile)->Unit(benchmark::kMillisecond);

void BM_OpenArchiveFromMemory(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Fixture().smallPack;
  for (auto _ : state) {
    TPackArchive archive;
    benchmark::DoNotOptimize(archive.OpenMemory(bytes));
  }
  state.SetLabel("100,000 members");
}
BENCHMARK(BM_OpenArchiveFromMemory)->Unit(benchmark::kMillisecond);

void BM_FindHit(benchmark::State& state) {
  TPackArchive archive;
  archive.OpenMemory(Fixture().smallPack);
  std::vector<std::string> keys;
  // Every seventh member gives 14,286 keys spread over the whole archive.
  for (int i = 0; i < kMembers; i += 7) keys.push_back(NameOf(i));
  // Shuffled so that successive lookups do not follow name order; the fixed seed repeats the same
  // order on each run.
  std::shuffle(keys.begin(), keys.end(), std::mt19937(5));
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(archive.Find(keys[k]));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindHit);

void BM_FindMiss(benchmark::State& state) {
  TPackArchive archive;
  archive.OpenMemory(Fixture().smallPack);
  std::vector<std::string> keys;
  // The added "x" makes a name that no member has, yet one that matches a real name up to its last
  // character.
  for (int i = 0; i < kMembers; i += 7) keys.push_back(NameOf(i) + "x");
  size_t k = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(archive.Find(keys[k]));
    if (++k == keys.size()) k = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindMiss);

void BM_ReadMember100MB(benchmark::State& state) {
  // Called only for its effect: ReadMember takes no folder and relies on the roots that the
  // fixture set.
  Fixture();
  for (auto _ : state) {
    std::optional<files::TBytes> bytes = files::ReadMember("misc/big.pk", "movie.bin", false);
    if (!bytes || bytes->size() != kBigMember) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigMember));
}
BENCHMARK(BM_ReadMember100MB)->Unit(benchmark::kMillisecond);

// The same bytes read the plainest way, as the yardstick for the one above.
void BM_PlainRead100MB(benchmark::State& state) {
  const fs::path file = Fixture().folder / "plain.bin";
  for (auto _ : state) {
    // Allocated and zeroed inside the loop, so that cost counts in every iteration.
    std::vector<uint8_t> bytes(kBigMember);
    std::ifstream in(file, std::ios::binary);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (in.gcount() != static_cast<std::streamsize>(kBigMember)) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBigMember));
}
BENCHMARK(BM_PlainRead100MB)->Unit(benchmark::kMillisecond);

}  // namespace
