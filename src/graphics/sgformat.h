#pragma once
// Tags and header sizes of the "fSG " and "fSGX" containers.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {

constexpr uint32_t FourCc(const char (&tag)[5]) {
  return uint32_t(uint8_t(tag[0])) | (uint32_t(uint8_t(tag[1])) << 8) | (uint32_t(uint8_t(tag[2])) << 16) |
         (uint32_t(uint8_t(tag[3])) << 24);
}

constexpr uint32_t kImageFileMagic = FourCc("fSG ");
constexpr uint32_t kAnimationFileMagic = FourCc("fSGX");
constexpr uint32_t kRgbChunkTag = FourCc("cRGB");
constexpr uint32_t kJpegChunkTag = FourCc("cJPG");
constexpr uint32_t kObjectChunkTag = FourCc("cOBJ");
constexpr uint32_t kSequenceChunkTag = FourCc("cSEQ");

constexpr size_t kFileHeaderSize = 8;
constexpr size_t kChunkHeaderSize = 8;
constexpr size_t kRgbHeaderSize = 36;
constexpr size_t kJpegHeaderSize = 36;
constexpr size_t kObjectHeaderSize = 16;
constexpr size_t kSequenceHeaderSize = 24;
constexpr size_t kStepEntrySize = 12;

constexpr uint32_t kMinimumBitsPerPixel = 24;
constexpr uint16_t kHighestCoding = 4;

// One chunk found by walking a container: its tag and where it lies.
struct TChunk {
  uint32_t tag;
  size_t offset;
  size_t size;
};

// The chunks of a container with the given magic, in file order. The walk
// stops at a chunk whose size is below its header or runs past the file's
// total size (or past the bytes given, whichever is smaller). A wrong magic
// gives no chunks; magicOk tells the two cases apart.
std::vector<TChunk> WalkChunks(const uint8_t* bytes, size_t size, uint32_t magic, bool* magicOk = nullptr);

}  // namespace graphics
