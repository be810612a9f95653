/*
 * Builds a whole PNG in memory and writes it in one go. WritePng lays out the rows, packs them
 * with zlib and wraps the header, pixels and end mark with PutChunk. The file is opened only after
 * packing succeeded, so a zlib failure leaves an existing file untouched.
 */
#include "app/pngfile.h"

#include <zlib.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Highest byte first, as PNG wants it: 1280 becomes 00 00 05 00.
void PutBigEndian(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The length counts the data alone, while the checksum covers type and data; type must have four
// characters.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBigEndian(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  const uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutBigEndian(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WritePng(const std::filesystem::path& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t pitch) {
  std::vector<uint8_t> raw;
  // One filter byte a row: 1280 by 720 needs 720 * 3841 = 2765520 bytes.
  raw.reserve(static_cast<size_t>(height) * (static_cast<size_t>(width) * 3 + 1));
  for (int32_t y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    // The pitch counts pixels, not bytes.
    const uint32_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int32_t x = 0; x < width; ++x) {
      // 0x00123456 gives 12 34 56; the top byte is dropped.
      raw.push_back(static_cast<uint8_t>(row[x] >> 16));
      raw.push_back(static_cast<uint8_t>(row[x] >> 8));
      raw.push_back(static_cast<uint8_t>(row[x]));
    }
  }
  // Holds the room available going in and the packed length coming out, hence the resize.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
    return false;
  packed.resize(packedSize);

  std::vector<uint8_t> header;
  PutBigEndian(header, static_cast<uint32_t>(width));
  PutBigEndian(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  PutChunk(file, "IHDR", header);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  // Flushing before the test lets a failed open or a late write error return false.
  return static_cast<bool>(out.flush());
}
