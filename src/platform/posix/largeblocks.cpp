#include "platform/posix/largeblocks.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace platform {
namespace {

struct TBlock {
  uintptr_t start;
  size_t length;
};

// The large blocks alive. Each starts on a 2 MB boundary, so a pointer that
// does not is malloc's and frees without taking the lock.
class TBlockList {
public:
  // False when the list cannot grow: the caller gives the block back, as
  // these functions are called from C and must not throw.
  bool Add(TBlock block) noexcept {
    std::lock_guard lock(mutex);
    try {
      blocks.push_back(block);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  // The length of the block that starts at start (0: not a large block);
  // take also forgets it.
  size_t Find(uintptr_t start, bool take) {
    std::lock_guard lock(mutex);
    const auto it =
        std::find_if(blocks.begin(), blocks.end(), [&](const TBlock& b) { return b.start == start; });
    if (it == blocks.end()) return 0;
    const size_t length = it->length;
    if (take) blocks.erase(it);
    return length;
  }

private:
  std::mutex mutex;
  std::vector<TBlock> blocks;
};

TBlockList& Blocks() {
  // Never destroyed: SDL and ImGui may free blocks while the program exits.
  static TBlockList* const list = new TBlockList;
  return *list;
}

constexpr uintptr_t RoundUp(uintptr_t value) {
  return (value + kLargeBlockSize - 1) & ~(kLargeBlockSize - 1);
}

bool StartsLargeBlock(const void* block) {
  return block != nullptr && reinterpret_cast<uintptr_t>(block) % kLargeBlockSize == 0;
}

// Reserves length bytes (a multiple of 2 MB) of address space starting on
// a 2 MB boundary, the kernel giving large pages to aligned ranges only.
uintptr_t ReserveAligned(size_t length, int protection) {
  void* raw = mmap(nullptr, length + kLargeBlockSize, protection, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return 0;
  const uintptr_t base = reinterpret_cast<uintptr_t>(raw), start = RoundUp(base);
  const uintptr_t end = base + length + kLargeBlockSize;
  if (start > base) munmap(raw, start - base);
  if (end > start + length) munmap(reinterpret_cast<void*>(start + length), end - start - length);
  return start;
}

// A block of whole 2 MB pages; it comes zeroed.
void* MapLargeBlock(size_t bytes) {
  if (bytes > SIZE_MAX - 2 * kLargeBlockSize) return nullptr;
  const size_t length = RoundUp(bytes);
  const uintptr_t start = ReserveAligned(length, PROT_READ | PROT_WRITE);
  if (start == 0) return nullptr;
  madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
  if (!Blocks().Add({start, length})) {
    munmap(reinterpret_cast<void*>(start), length);
    return nullptr;
  }
  return reinterpret_cast<void*>(start);
}

}  // namespace

void* LargeBlockMalloc(size_t bytes) {
  return bytes >= kLargeBlockSize ? MapLargeBlock(bytes) : std::malloc(bytes);
}

void* LargeBlockCalloc(size_t count, size_t size) {
  if (size != 0 && count > SIZE_MAX / size) return nullptr;
  return count * size >= kLargeBlockSize ? MapLargeBlock(count * size) : std::calloc(count, size);
}

void* LargeBlockRealloc(void* block, size_t bytes) {
  if (block == nullptr) return LargeBlockMalloc(bytes);
  const size_t large = StartsLargeBlock(block) ? Blocks().Find(reinterpret_cast<uintptr_t>(block), false) : 0;
  if (large == 0 && bytes < kLargeBlockSize) return std::realloc(block, bytes);
  if (large >= bytes) return block;
  void* grown = LargeBlockMalloc(bytes);
  if (grown == nullptr) return nullptr;
  std::memcpy(grown, block, std::min(bytes, large != 0 ? large : malloc_usable_size(block)));
  LargeBlockFree(block);
  return grown;
}

void* LargeBlockMapFile(const std::string& path, size_t& bytes) {
  bytes = 0;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  const bool usable = fstat(fd, &info) == 0 && info.st_size > 0 &&
                      uint64_t(info.st_size) <= uint64_t(SIZE_MAX - 2 * kLargeBlockSize);
  const size_t size = usable ? size_t(info.st_size) : 0;
  const size_t length = RoundUp(size);
  const uintptr_t start = usable ? ReserveAligned(length, PROT_NONE) : 0;
  void* block = start == 0 ? MAP_FAILED
                           : mmap(reinterpret_cast<void*>(start), size, PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_FIXED, fd, 0);
  close(fd);
  if (block == MAP_FAILED || !Blocks().Add({start, length})) {
    if (start != 0) munmap(reinterpret_cast<void*>(start), length);
    return nullptr;
  }
  bytes = size;
  return block;
}

void LargeBlockFree(void* block) {
  if (StartsLargeBlock(block)) {
    if (const size_t length = Blocks().Find(reinterpret_cast<uintptr_t>(block), true)) {
      munmap(block, length);
      return;
    }
  }
  std::free(block);
}

}  // namespace platform
