/*
 * Turns a glyph bitmap or a picture into 8-bit coverage. For a glyph, DrawStrikes ORs shifted
 * copies into a canvas of four samples per cell pixel each way, MoveToLeftHalf packs a half-width
 * glyph, and Reduce counts the set samples of each block. MoveToLeftHalf has to come before
 * Reduce, since it works on samples. Dilate then spreads a finished cell into a larger frame cell,
 * while PictureToCoverage writes a cell directly without a canvas.
 */
#include "text/glyphraster.h"

#include <algorithm>
#include <cstring>

#include "platform/fonts/glyphrasteriser.h"

namespace glyphs {

// Clears the samples too: DrawStrikes only adds ink, so a previous glyph would otherwise show
// through.
void TCanvas::Reset(int32_t w, int32_t h) {
  width = w;
  height = h;
  samples.assign(size_t(w) * size_t(h), 0);
}

int32_t StrikeOffset(int32_t pass) { return pass % 2 == 1 ? (pass + 1) / 2 : -pass / 2; }

void DrawStrikes(TCanvas& canvas, const platform::TGlyphImage& glyph, int32_t centreX, int32_t baseline,
                 int32_t passes) {
  if (glyph.width <= 0 || glyph.height <= 0) return;
  // A bitmap with fewer bytes than its size claims would be read past its end.
  if (glyph.bits.size() < size_t(glyph.width) * size_t(glyph.height)) return;
  // The advance box is centred on the pen position, as text aligned to its
  // centre is.
  const int32_t originX = centreX - glyph.advance / 2 + glyph.left;
  const int32_t originY = baseline - glyph.top;
  const int32_t y0 = std::max(0, -originY);
  const int32_t y1 = std::min(glyph.height, canvas.height - originY);
  // With passes 3 the glyph lands at offsets 0, +1 and -1; with 0 the canvas stays as it is.
  for (int32_t pass = 0; pass < passes; ++pass) {
    const int32_t left = originX + StrikeOffset(pass);
    // The columns are clipped anew in each pass because the offset moves the left edge. At left
    // -3, x0 is 3 and the first sample written is canvas column 0.
    const int32_t x0 = std::max(0, -left);
    const int32_t x1 = std::min(glyph.width, canvas.width - left);
    for (int32_t y = y0; y < y1; ++y) {
      const uint8_t* src = glyph.bits.data() + size_t(y) * size_t(glyph.width);
      uint8_t* dst = canvas.Row(originY + y) + left;
      for (int32_t x = x0; x < x1; ++x) dst[x] |= src[x];
    }
  }
}

namespace {

bool ColumnHasInk(const TCanvas& canvas, int32_t column) {
  for (int32_t y = 0; y < canvas.height; ++y) {
    if (canvas.Row(y)[column]) return true;
  }
  return false;
}

}  // namespace

void MoveToLeftHalf(TCanvas& canvas, int32_t cellWidth) {
  const int32_t full = canvas.width;  // 4 w
  // The outer quarter is cellWidth samples wide; the search rounds that up to a multiple of four,
  // so a width of 10 searches 12 columns from each side.
  const int32_t limit = (cellWidth + 3) / 4 * 4;
  int32_t first = -1;
  // Searches inwards from both edges at once, so the nearer ink sets the same margin on both sides
  // and the glyph stays centred when squeezed.
  for (int32_t k = 0; k < limit && first < 0; ++k) {
    if (ColumnHasInk(canvas, k) || ColumnHasInk(canvas, full - 1 - k)) first = k;
  }
  std::vector<uint8_t> row(size_t(full), 0);
  int32_t kept = 2 * cellWidth;
  for (int32_t y = 0; y < canvas.height; ++y) {
    uint8_t* dst = canvas.Row(y);
    if (first < 0) {
      // No ink in the outer quarters: the centre half already fits.
      std::memmove(dst, dst + cellWidth, size_t(kept));
    } else {
      // Squeeze the inked columns first .. full - first - 1 into the left
      // half; the outermost inked column is kept so no ink is lost.
      kept = kSupersample * (cellWidth / 2);
      // For a cell width of 24 and first 8, span is 80 and kept is 48, so the columns taken are 8,
      // 9, 11 and so on up to 86.
      const int32_t span = full - 2 * first;
      std::memcpy(row.data(), dst, size_t(full));
      for (int32_t i = 0; i < kept; ++i) dst[i] = row[size_t(first + span * i / kept)];
    }
    // The right half would otherwise keep ink that shows in the frame cell.
    std::memset(dst + kept, 0, size_t(full - kept));
  }
}

void Reduce(const TCanvas& canvas, int32_t cellWidth, int32_t cellHeight, uint8_t* cell) {
  for (int32_t y = 0; y < cellHeight; ++y) {
    for (int32_t x = 0; x < cellWidth; ++x) {
      int32_t count = 0;
      for (int32_t sy = 0; sy < kSupersample; ++sy) {
        const uint8_t* src = canvas.Row(y * kSupersample + sy) + x * kSupersample;
        for (int32_t sx = 0; sx < kSupersample; ++sx) count += src[sx] != 0;
      }
      // Eight set samples of sixteen give 8 * 255 / 16 = 127.
      cell[y * cellWidth + x] = uint8_t(count * 255 / (kSupersample * kSupersample));
    }
  }
}

// Adds to what the frame already holds, so the caller must pass it zeroed.
void Dilate(const uint8_t* cell, int32_t w, int32_t h, int32_t r, uint8_t* frame) {
  const int32_t frameWidth = w + 2 * r;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const int32_t v = cell[y * w + x];
      if (v == 0) continue;
      // Cell pixel (x, y) lies at (x + r, y + r) in the frame, so its square starts at (x, y) and
      // ends within the frame without bounds checks. With r 1, three neighbours of 100 add up to
      // 300 and are stored as 255.
      for (int32_t fy = y; fy <= y + 2 * r; ++fy) {
        uint8_t* dst = frame + fy * frameWidth + x;
        for (int32_t fx = 0; fx <= 2 * r; ++fx) dst[fx] = uint8_t(std::min(255, dst[fx] + v));
      }
    }
  }
}

void PictureToCoverage(const uint32_t* pixels, int32_t pictureWidth, int32_t pictureHeight, int32_t w,
                       int32_t h, uint8_t* cell) {
  if (pixels == nullptr || pictureWidth <= 0 || pictureHeight <= 0) {
    std::memset(cell, 0, size_t(w) * size_t(h));
    return;
  }
  const double sx = double(pictureWidth) / w, sy = double(pictureHeight) / h;
  for (int32_t y = 0; y < h; ++y) {
    const double top = y * sy, bottom = (y + 1) * sy;
    for (int32_t x = 0; x < w; ++x) {
      const double left = x * sx, right = (x + 1) * sx;
      double sum[3] = {0, 0, 0};
      // Starts at the pixel containing the top edge and weights each pixel by its overlap.
      // Enlarging 12 rows to 24, cell row 1 covers 0.5 to 1.0 and takes half of picture row 0,
      // which the division by area evens out.
      for (int32_t py = int32_t(top); py < pictureHeight && py < bottom; ++py) {
        const double wy = std::min<double>(py + 1, bottom) - std::max<double>(py, top);
        for (int32_t px = int32_t(left); px < pictureWidth && px < right; ++px) {
          const double weight = wy * (std::min<double>(px + 1, right) - std::max<double>(px, left));
          const uint32_t p = pixels[size_t(py) * size_t(pictureWidth) + size_t(px)];
          const double a = double(p >> 24) / 255.0;  // over black
          for (int32_t c = 0; c < 3; ++c) sum[c] += weight * a * double((p >> (8 * c)) & 0xFF);
        }
      }
      const double area = sx * sy;
      const int32_t b = int32_t(sum[0] / area), g = int32_t(sum[1] / area), red = int32_t(sum[2] / area);
      // Opaque pure red gives 2 * 255 / 7 = 72.
      cell[y * w + x] = uint8_t(std::min(255, (2 * red + 4 * g + b) / 7));
    }
  }
}

}  // namespace glyphs
