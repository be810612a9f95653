// The large-block functions keep malloc's contract across the size at which
// blocks move to their own mapping, and a mapped file reads as its bytes.
#include "platform/posix/largeblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include "support/tempdir.h"

namespace {

using platform::kLargeBlockSize;

bool StartsPage(const void* block) { return reinterpret_cast<uintptr_t>(block) % kLargeBlockSize == 0; }

void Fill(void* block, size_t bytes) {
  auto* p = static_cast<uint8_t*>(block);
  for (size_t i = 0; i < bytes; ++i) p[i] = uint8_t(i * 7 + 3);
}

bool Holds(const void* block, size_t bytes) {
  const auto* p = static_cast<const uint8_t*>(block);
  for (size_t i = 0; i < bytes; ++i)
    if (p[i] != uint8_t(i * 7 + 3)) return false;
  return true;
}

TEST(LargeBlocks, LargeBlocksStartOnTheirOwnPagesAndCallocZeroes) {
  void* large = platform::LargeBlockMalloc(kLargeBlockSize + 1);
  ASSERT_NE(large, nullptr);
  EXPECT_TRUE(StartsPage(large));
  Fill(large, kLargeBlockSize + 1);
  EXPECT_TRUE(Holds(large, kLargeBlockSize + 1));
  platform::LargeBlockFree(large);

  for (const size_t count : {size_t(16), kLargeBlockSize / 4 + 1}) {
    auto* zeroed = static_cast<uint32_t*>(platform::LargeBlockCalloc(count, sizeof(uint32_t)));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_TRUE(std::all_of(zeroed, zeroed + count, [](uint32_t v) { return v == 0; })) << count;
    platform::LargeBlockFree(zeroed);
  }
  EXPECT_EQ(platform::LargeBlockCalloc(SIZE_MAX / 2, 4), nullptr);
  platform::LargeBlockFree(nullptr);
}

// Growing and shrinking across the threshold, in both directions, keeps the
// bytes the smaller of the two sizes covers.
TEST(LargeBlocks, ReallocKeepsTheContentsAcrossTheThreshold) {
  struct TCase {
    size_t from, to;
  };
  const TCase cases[] = {
      {100, 200},                                  // malloc to malloc
      {100, kLargeBlockSize * 2},                  // malloc to a mapping
      {kLargeBlockSize + 5, kLargeBlockSize * 3},  // mapping to a larger one
      {kLargeBlockSize * 2, kLargeBlockSize + 5},  // a mapping that shrinks stays
      {kLargeBlockSize * 2, 64},                   // a mapping asked for little stays
  };
  for (const TCase& c : cases) {
    void* block = platform::LargeBlockMalloc(c.from);
    ASSERT_NE(block, nullptr);
    Fill(block, c.from);
    void* moved = platform::LargeBlockRealloc(block, c.to);
    ASSERT_NE(moved, nullptr);
    EXPECT_TRUE(Holds(moved, std::min(c.from, c.to))) << c.from << " to " << c.to;
    if (c.from >= kLargeBlockSize && c.to <= c.from) EXPECT_EQ(moved, block);
    Fill(moved, c.to);
    platform::LargeBlockFree(moved);
  }
  void* fresh = platform::LargeBlockRealloc(nullptr, kLargeBlockSize);
  EXPECT_TRUE(StartsPage(fresh));
  platform::LargeBlockFree(fresh);
}

// A block from malloc itself may be handed to these functions.
TEST(LargeBlocks, BlocksFromMallocAreFreedAndGrown) {
  void* block = std::malloc(300);
  Fill(block, 300);
  void* grown = platform::LargeBlockRealloc(block, kLargeBlockSize * 2);
  ASSERT_NE(grown, nullptr);
  EXPECT_TRUE(Holds(grown, 300));
  platform::LargeBlockFree(grown);
  platform::LargeBlockFree(std::malloc(10));
}

TEST(LargeBlocks, MappedFileReadsAsItsBytesAndKeepsWritesToItself) {
  testsupport::TTempDir folder;
  const auto path = (folder.path / "font.bin").string();
  std::vector<char> bytes(kLargeBlockSize + 4097);
  std::iota(bytes.begin(), bytes.end(), char(1));
  std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

  size_t size = 0;
  auto* mapped = static_cast<char*>(platform::LargeBlockMapFile(path, size));
  ASSERT_NE(mapped, nullptr);
  ASSERT_EQ(size, bytes.size());
  EXPECT_EQ(std::memcmp(mapped, bytes.data(), size), 0);
  mapped[0] = 'X';
  platform::LargeBlockFree(mapped);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(in.get(), 1) << "a write to the block reached the file";

  std::ofstream(folder.path / "empty.bin").close();
  for (const std::string& unusable :
       {(folder.path / "missing.bin").string(), (folder.path / "empty.bin").string()}) {
    EXPECT_EQ(platform::LargeBlockMapFile(unusable, size), nullptr) << unusable;
    EXPECT_EQ(size, 0u);
  }
}

}  // namespace
