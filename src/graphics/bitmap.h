#pragma once
// A whole picture outside the renderer's image slots: screen captures, the
// thumbnails inside save files. Pixels are 32 bits, rows top to bottom, bytes
// B, G, R, A in memory with A the coverage (255 opaque, not premultiplied).
//
// PNG goes through libpng; what it decodes comes from files the player can
// edit, so decoding refuses anything malformed or too large and leaves the
// bitmap as it was.
#include <cstddef>
#include <cstdint>
#include <vector>

class TBitmap {
public:
  // The largest picture DecodePng accepts, in pixels (a 1280 × 720 screen
  // is under a million).
  static constexpr int64_t kMaxDecodedPixels = 16 * 1024 * 1024;

  // (Re)allocates the block, every byte 0. A zero or negative side makes the
  // bitmap empty.
  void SetSize(int32_t width, int32_t height);
  // Copies one row from 4-byte pixels given as A, R, G, B.
  void SetRow(int32_t row, const uint8_t* argb);
  // Copies a screen of B, G, R, X pixels (pitch in pixels), every A 255.
  void CopyScreen(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitch);

  int32_t Width() const { return width; }
  int32_t Height() const { return height; }
  bool Empty() const { return height == 0; }
  uint8_t* Pixels() { return pixels.data(); }
  const uint8_t* Pixels() const { return pixels.data(); }

  // Some pixel's A is below 255.
  bool HasAlpha() const;
  // Channels an encoder writes: 4 for request 2, or for request 1 when the
  // bitmap has alpha; otherwise 3.
  int32_t Channels(int32_t request) const;

  // An 8-bit RGB or RGBA PNG, not interlaced, deflated at level 9. Empty
  // when the bitmap is empty or libpng fails.
  std::vector<uint8_t> EncodePng(int32_t request) const;
  // A bottom-up BMP of 24 or 32 bits per pixel, rows padded to 4 bytes.
  int32_t BmpSize(int32_t request) const;
  std::vector<uint8_t> EncodeBmp(int32_t request) const;
  // Replaces the content with a decoded PNG of any standard bit depth, colour
  // type or interlace. False (the bitmap unchanged) on malformed data or a
  // picture of more than kMaxDecodedPixels.
  bool DecodePng(const uint8_t* bytes, size_t length);

  // The picture resized to width × height: each target pixel is the average
  // of the source pixels it covers (the nearest one when enlarging).
  TBitmap Scaled(int32_t newWidth, int32_t newHeight) const;

private:
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;
};
