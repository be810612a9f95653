// The program's operator new: every allocation goes through the platform's
// large-block functions, so the engine's whole pictures (the back buffer,
// decoded backgrounds, a transition's saved screens) lie on 2 MB pages as
// SDL's textures do. Small blocks still come from malloc. Under the address
// sanitizer its own operator new stays, so that it sees every block.
#include <cstdlib>
#include <new>

#include "platform/posix/largeblocks.h"

#ifndef __SANITIZE_ADDRESS__

void* operator new(std::size_t bytes) {
  if (void* block = platform::LargeBlockMalloc(bytes == 0 ? 1 : bytes)) return block;
  throw std::bad_alloc();
}

void operator delete(void* block) noexcept { platform::LargeBlockFree(block); }

void operator delete(void* block, std::size_t) noexcept { platform::LargeBlockFree(block); }

#endif
