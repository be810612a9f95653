#pragma once
// Memory with malloc's contract whose large blocks (whole pictures,
// textures, a font file read whole) lie on the system's 2 MB pages where it
// offers them. Writing a new 1280 x 720 picture so costs two page faults
// rather than some nine hundred, and on a virtual machine those faults are
// most of what start-up spends. Smaller blocks come from malloc, and a
// block from malloc may be freed or grown here, so libraries that take an
// allocator (SDL, ImGui) can be handed these functions at any time.
#include <cstddef>
#include <string>

namespace platform {

// Blocks of at least this size are mapped on their own.
constexpr size_t kLargeBlockSize = size_t(2) << 20;

void* LargeBlockMalloc(size_t bytes);
void* LargeBlockCalloc(size_t count, size_t size);
void* LargeBlockRealloc(void* block, size_t bytes);
void LargeBlockFree(void* block);

// A block holding the bytes of a file, mapped rather than read: only the
// pages touched are ever read, so a font of thousands of glyphs of which a
// few hundred are drawn costs those few hundred. Writes stay in the block.
// Null when the file does not open or is empty; LargeBlockFree releases it.
void* LargeBlockMapFile(const std::string& path, size_t& bytes);

}  // namespace platform
