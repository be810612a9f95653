#pragma once
// Little-endian reads and writes of the integers that saved images are made
// of. They work on bytes, so neither alignment nor host order matters.
#include <cstdint>
#include <cstring>

namespace save {

inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

inline void WriteU32(uint8_t* p, uint32_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
  p[2] = static_cast<uint8_t>(value >> 16);
  p[3] = static_cast<uint8_t>(value >> 24);
}

inline void WriteI32(uint8_t* p, int32_t value) { WriteU32(p, static_cast<uint32_t>(value)); }

}  // namespace save
