#pragma once
// Writes pack archives in either variant: the pack tool, the tests and the
// benchmarks build their archives with it. Member names are stored sorted
// byte-wise; the tables are scrambled with keys the caller chooses (or draws
// from a seed, so a build is reproducible).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "qelib/tstring.h"

class TPackError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// One member: its bytes in memory, or size bytes of a file from offset.
struct TPackInput {
  qelib::TString name;  // code page 932; folded to upper case when asked
  std::vector<uint8_t> bytes;
  std::filesystem::path file;  // when set, the bytes come from here
  uint64_t offset = 0;
  uint64_t size = 0;

  uint64_t Size() const { return file.empty() ? bytes.size() : size; }
};

struct TPackOptions {
  bool variant2 = false;
  bool upperCase = false;
  uint32_t listKey = 0;
  uint32_t namesKey = 0;
  // Zero bytes that round the names area up to whole words.
  bool padNames = true;
  // Extra bytes after the entry table (tests of odd table lengths).
  std::vector<uint8_t> tableTail;
};

// Reports each member as it is written: index (from 0), count, stored name.
using TPackProgress = std::function<void(size_t, size_t, const qelib::TString&)>;

// Two keys drawn from the seed.
void KeysFromSeed(uint64_t seed, TPackOptions& options);

// Fails with TPackError naming the member on an empty name, a zero byte in a
// name, two members with the same stored name, sizes that variant 1 cannot
// hold, or a source file that cannot be read.
void WritePack(std::ostream& out, std::vector<TPackInput> members, const TPackOptions& options,
               const TPackProgress& progress = {});
std::vector<uint8_t> BuildPack(std::vector<TPackInput> members, const TPackOptions& options);
