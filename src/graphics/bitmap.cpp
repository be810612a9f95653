/*
 * Fills, resizes and BMP-encodes a picture kept as one block of 4-byte pixels. SetSize is the step
 * here that allocates the block, so SetRow, CopyScreen and Scaled can address rows by width alone,
 * and loops bounded by height do nothing on an empty bitmap. Channels turns a request into 3 or 4
 * bytes per pixel; BmpSize and EncodeBmp both go by it, so the size in the header matches the
 * bytes written.
 */
#include "graphics/bitmap.h"

#include <algorithm>
#include <cstring>

#include "qelib/littleendian.h"

namespace {

constexpr int32_t kBmpHeaderSize = 54;
constexpr int32_t kBmpInfoSize = 40;

// Widens before multiplying, so the product is not formed in 32 bits. With a row index as the
// height it gives that row's byte offset.
size_t ByteCount(int32_t width, int32_t height) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

// Rounds a row up to a multiple of 4 bytes: 5 pixels of 3 channels are 15 bytes, (15 + 3) / 4 * 4
// = 16.
int32_t BmpStride(int32_t width, int32_t channels) { return (channels * width + 3) / 4 * 4; }

}  // namespace

void TBitmap::SetSize(int32_t newWidth, int32_t newHeight) {
  if (newWidth <= 0 || newHeight <= 0) {
    width = height = 0;
    pixels.clear();
    return;
  }
  width = newWidth;
  height = newHeight;
  // assign also clears bytes left from an earlier picture, which resize would keep.
  pixels.assign(ByteCount(width, height), 0);
}

void TBitmap::SetRow(int32_t row, const uint8_t* argb) {
  if (row < 0 || row >= height) return;
  uint8_t* out = pixels.data() + ByteCount(width, row);
  for (int32_t x = 0; x < width; ++x, argb += 4, out += 4) {
    // The four bytes are reversed, turning A, R, G, B into B, G, R, A.
    out[0] = argb[3];
    out[1] = argb[2];
    out[2] = argb[1];
    out[3] = argb[0];
  }
}

void TBitmap::CopyScreen(const uint32_t* screen, int32_t newWidth, int32_t newHeight, int32_t pitch) {
  SetSize(newWidth, newHeight);
  for (int32_t y = 0; y < height; ++y) {
    const uint32_t* in = screen + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    uint8_t* out = pixels.data() + ByteCount(width, y);
    for (int32_t x = 0; x < width; ++x) qelib::WriteU32(out + 4 * x, in[x] | 0xFF000000u);
  }
}

bool TBitmap::HasAlpha() const {
  for (size_t i = 3; i < pixels.size(); i += 4) {
    if (pixels[i] < 255) return true;
  }
  return false;
}

int32_t TBitmap::Channels(int32_t request) const {
  // Request 2 settles the answer without scanning the pixels; only request 1 pays for HasAlpha.
  return request == 2 || (request == 1 && HasAlpha()) ? 4 : 3;
}

int32_t TBitmap::BmpSize(int32_t request) const {
  // A 5 × 2 bitmap at 3 channels needs 16 * 2 + 54 = 86 bytes.
  return BmpStride(width, Channels(request)) * height + kBmpHeaderSize;
}

std::vector<uint8_t> TBitmap::EncodeBmp(int32_t request) const {
  const int32_t channels = Channels(request);
  const int32_t stride = BmpStride(width, channels);
  std::vector<uint8_t> out;
  out.reserve(static_cast<size_t>(BmpSize(request)));
  out.push_back('B');
  out.push_back('M');
  qelib::AppendU32(out, static_cast<uint32_t>(BmpSize(request)));
  qelib::AppendU32(out, 0);  // two reserved words
  qelib::AppendU32(out, kBmpHeaderSize);
  qelib::AppendU32(out, kBmpInfoSize);
  qelib::AppendU32(out, static_cast<uint32_t>(width));
  qelib::AppendU32(out, static_cast<uint32_t>(height));  // positive: rows run bottom-up
  qelib::AppendU16(out, 1);                              // planes
  qelib::AppendU16(out, static_cast<uint32_t>(8 * channels));
  qelib::AppendU32(out, 0);  // no compression
  qelib::AppendU32(out, static_cast<uint32_t>(stride * height));
  for (int i = 0; i < 4; ++i) qelib::AppendU32(out, 0);  // resolutions and colour counts
  for (int32_t y = height - 1; y >= 0; --y) {
    const uint8_t* in = pixels.data() + ByteCount(width, y);
    // The source steps 4 bytes whatever is written, so with 3 channels A is left out.
    for (int32_t x = 0; x < width; ++x, in += 4) out.insert(out.end(), in, in + channels);
    out.resize(out.size() + static_cast<size_t>(stride - channels * width), 0);
  }
  return out;
}

TBitmap TBitmap::Scaled(int32_t newWidth, int32_t newHeight) const {
  TBitmap out;
  out.SetSize(newWidth, newHeight);
  if (out.Empty() || Empty()) return out;
  for (int32_t ty = 0; ty < out.height; ++ty) {
    // The 64-bit product keeps ty * height from overflowing. Shrinking 3 rows to 2 gives the
    // source ranges 0..1 and 1..3, end excluded, so no row is skipped or counted twice.
    const int32_t y0 = static_cast<int32_t>(static_cast<int64_t>(ty) * height / out.height);
    // When enlarging, both ends can fall on the same row: for 2 rows to 4, ty = 0 gives 0 and 0.
    // Taking at least one row keeps count above zero for the division below.
    const int32_t y1 =
        std::max(y0 + 1, static_cast<int32_t>(static_cast<int64_t>(ty + 1) * height / out.height));
    for (int32_t tx = 0; tx < out.width; ++tx) {
      const int32_t x0 = static_cast<int32_t>(static_cast<int64_t>(tx) * width / out.width);
      const int32_t x1 =
          std::max(x0 + 1, static_cast<int32_t>(static_cast<int64_t>(tx + 1) * width / out.width));
      uint32_t sum[4] = {};
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* in = pixels.data() + ByteCount(width, y) + 4 * static_cast<size_t>(x0);
        for (int32_t x = x0; x < x1; ++x, in += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += in[c];
        }
      }
      const uint32_t count = static_cast<uint32_t>((y1 - y0) * (x1 - x0));
      uint8_t* target = out.pixels.data() + ByteCount(out.width, ty) + 4 * static_cast<size_t>(tx);
      // Adding half the count rounds to nearest: a sum of 5 over 2 pixels gives (5 + 1) / 2 = 3.
      for (int c = 0; c < 4; ++c) target[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
  return out;
}
