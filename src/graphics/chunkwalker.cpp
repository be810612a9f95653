/*
 * Lists the chunks of a file after checking its header, and ends at the first one that does not
 * fit, keeping those before it.
 */
#include <algorithm>

#include "graphics/pixel.h"
#include "graphics/sgformat.h"
#include "qelib/littleendian.h"

namespace graphics {

std::vector<TChunk> WalkChunks(const uint8_t* bytes, size_t size, uint32_t magic, bool* magicOk) {
  std::vector<TChunk> chunks;
  const bool ok = size >= kFileHeaderSize && qelib::ReadU32(bytes) == magic;
  if (magicOk) *magicOk = ok;
  if (!ok) return chunks;
  const size_t total = std::min<size_t>(qelib::ReadU32(bytes + 4), size);
  size_t at = kFileHeaderSize;
  while (at < total) {
    if (total - at < kChunkHeaderSize) break;
    const size_t chunkSize = qelib::ReadU32(bytes + at + 4);
    // A size below the header's could stall the walk; comparing with what remains avoids
    // overflowing at + chunkSize.
    if (chunkSize < kChunkHeaderSize || chunkSize > total - at) break;
    chunks.push_back(TChunk{qelib::ReadU32(bytes + at), at, chunkSize});
    at += chunkSize;
  }
  return chunks;
}

}  // namespace graphics
