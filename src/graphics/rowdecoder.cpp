#include "graphics/rowdecoder.h"
#include "qelib/littleendian.h"

#include <algorithm>
#include <cstring>

#include "graphics/codedlayout.h"
#include "graphics/pixel.h"

namespace graphics {

size_t MinimumCodedSize(int32_t form, int32_t width, int32_t height) {
  const size_t h = static_cast<size_t>(height);
  switch (form) {
    case kFormNibbleRuns:
    case kFormPixelRuns:
    case kFormPaletteDelta:
      // Form 4 needs at least the two root nodes of its code tree.
      return RowBase(form, height) + (form == kFormPaletteDelta ? 4 : 0);
    case kFormGreyPalette:
      return kPaletteBytes + static_cast<size_t>(width) * h;
    default:
      return 0;
  }
}

namespace {

constexpr uint8_t kRunRepeat = 0x80;
constexpr uint8_t kRunLongLength = 0x40;
constexpr uint8_t kRunLengthMask = 0x3F;
constexpr uint8_t kNibbleFill = 0x01;
constexpr uint8_t kNibbleLong = 0x02;

// The start of a row's runs, or 0 when the row offset points outside.
size_t RowStart(const TImage& image, int32_t row) {
  const std::vector<uint8_t>& data = image.data;
  const size_t entry = RowTableStart(image.form) + static_cast<size_t>(row) * kRowOffsetBytes;
  const size_t start = RowBase(image.form, image.height) + qelib::ReadU32(&data[entry]);
  return start < data.size() ? start : 0;
}

// Copies the part of a run [pos, pos + len) that falls inside the wanted
// segment [from, end); produce(i) gives pixel i of the run.
template <class Produce>
void EmitRun(int32_t pos, int32_t len, int32_t from, int32_t end, uint32_t* out, Produce&& produce) {
  const int32_t first = std::max(pos, from);
  const int32_t last = std::min(pos + len, end);
  for (int32_t p = first; p < last; ++p) out[p - from] = produce(p - pos);
}

constexpr uint32_t kOpaqueNibble = 15;

uint32_t NibbleCoverage(uint32_t nibble) { return nibble == 0 ? 0 : nibble * 16 + 15; }

// A palette entry with a coverage nibble as the renderer draws it.
struct TDrawnNibble {
  const TBlendTables& t;
  const uint8_t* palette;
  uint32_t operator()(uint32_t nibble, uint32_t index) const {
    // Full coverage keeps the palette colour as it is (T[255][c] = c).
    if (nibble == kOpaqueNibble) return qelib::ReadU32(palette + index * 4) & kColourMask;
    const uint32_t coverage = NibbleCoverage(nibble);
    const uint8_t* c = palette + index * 4;
    return MakePixel(t.T(coverage, c[0]), t.T(coverage, c[1]), t.T(coverage, c[2]), 255 - coverage);
  }
};

// The same as the file stores it: the palette colour and straight coverage.
struct TStoredNibble {
  const uint8_t* palette;
  uint32_t operator()(uint32_t nibble, uint32_t index) const {
    return (qelib::ReadU32(palette + index * 4) & kColourMask) | NibbleCoverage(nibble) << 24;
  }
};

// Walks the runs of a form-1 row up to `end`, handing each to the sink as a
// fill (one pixel for the run) or a literal (a pixel per position); with
// alpha, nibblePixel(nibble, index) makes each pixel.
template <class Sink, class NibblePixel>
bool WalkNibbleRuns(const TImage& image, int32_t row, int32_t end, Sink& sink,
                    const NibblePixel& nibblePixel) {
  const std::vector<uint8_t>& data = image.data;
  const uint8_t* palette = data.data();
  size_t at = RowStart(image, row);
  if (at == 0) return false;
  const size_t size = data.size();
  int32_t pos = 0;
  while (pos < end) {
    if (at >= size) return false;
    const uint8_t h0 = data[at];
    const bool fill = h0 & kNibbleFill;
    uint32_t length, nibble = 0;
    if (h0 & kNibbleLong) {
      if (at + 1 >= size) return false;
      const uint32_t word = h0 | (uint32_t(data[at + 1]) << 8);
      ++at;
      length = image.alpha ? (word >> 2) & 0x3FF : word >> 2;
      nibble = word >> 12;
    } else {
      length = image.alpha ? (h0 >> 2) & 3 : h0 >> 2;
      nibble = h0 >> 4;
    }
    // `at` is now the header's last byte.
    const int32_t len = static_cast<int32_t>(length);
    if (pos + len > image.width) return false;
    if (fill) {
      if (at + 1 >= size) return false;
      const uint32_t index = data[at + 1];
      const uint32_t pixel =
          image.alpha ? nibblePixel(nibble, index) : qelib::ReadU32(palette + index * 4) & kColourMask;
      sink.Fill(pos, len, pixel);
      at += 2;
    } else if (image.alpha) {
      // Nibble p (counting the header's last byte as nibbles 0 and 1) lives
      // in byte p / 2, low nibble first.
      const size_t bytes = (1 + 3 * size_t(length) + 1) / 2;
      if (at + bytes > size) return false;
      const uint8_t* base = &data[at];
      auto nib = [base](size_t p) -> uint32_t { return (base[p / 2] >> ((p & 1) * 4)) & 0xF; };
      sink.Literal(pos, len, [&](int32_t i) {
        const size_t p = 1 + 3 * size_t(i);
        return nibblePixel(nib(p), nib(p + 1) | (nib(p + 2) << 4));
      });
      at += bytes;
    } else {
      if (at + 1 + length > size) return false;
      const uint8_t* indices = &data[at + 1];
      sink.Literal(pos, len,
                   [&](int32_t i) { return qelib::ReadU32(palette + indices[i] * 4u) & kColourMask; });
      at += 1 + length;
    }
    pos += len;
  }
  return true;
}

// Walks the whole-pixel runs of a form-3 row; onRun(pos, len, repeat, offset)
// sees each run with the offset of its first stored pixel. Stops at `end`.
template <class OnRun>
bool WalkPixelRuns(const TImage& image, int32_t row, int32_t end, OnRun&& onRun) {
  const std::vector<uint8_t>& data = image.data;
  const size_t bpp = image.alpha ? 4 : 3;
  size_t at = RowStart(image, row);
  if (at == 0) return false;
  int32_t pos = 0;
  while (pos < end) {
    if (at >= data.size()) return false;
    const uint8_t c = data[at++];
    size_t len = c & kRunLengthMask;
    if (c & kRunLongLength) {
      if (at >= data.size()) return false;
      len = (len << 8) | data[at++];
    }
    const bool repeat = c & kRunRepeat;
    const size_t bytes = repeat ? bpp : bpp * len;
    if (pos + static_cast<int32_t>(len) > image.width || at + bytes > data.size()) return false;
    onRun(pos, static_cast<int32_t>(len), repeat, at);
    at += bytes;
    pos += static_cast<int32_t>(len);
  }
  return true;
}

template <class Sink>
bool WalkPixelRunsInto(const TImage& image, int32_t row, int32_t end, Sink& sink) {
  const uint8_t* data = image.data.data();
  const bool alpha = image.alpha;
  return WalkPixelRuns(image, row, end, [&](int32_t pos, int32_t len, bool repeat, size_t at) {
    auto pixelAt = [&](size_t offset) {
      const uint8_t* p = data + offset;
      return alpha ? qelib::ReadU32(p) : MakePixel(p[0], p[1], p[2], 0);
    };
    if (repeat) {
      sink.Fill(pos, len, pixelAt(at));
    } else if (alpha) {
      sink.Pixels(pos, len, data + at);
    } else {
      const size_t bpp = alpha ? 4 : 3;
      sink.Literal(pos, len, [&](int32_t i) { return pixelAt(at + bpp * size_t(i)); });
    }
  });
}

// Writes the part of each run inside [from, end) to out.
struct TSegmentSink {
  int32_t from, end;
  uint32_t* out;
  void Fill(int32_t pos, int32_t len, uint32_t pixel) {
    EmitRun(pos, len, from, end, out, [pixel](int32_t) { return pixel; });
  }
  template <class Produce>
  void Literal(int32_t pos, int32_t len, Produce&& produce) {
    EmitRun(pos, len, from, end, out, produce);
  }
  // Stored renderer pixels, copied as they are.
  void Pixels(int32_t pos, int32_t len, const uint8_t* pixels) {
    const int32_t first = std::max(pos, from), last = std::min(pos + len, end);
    if (first < last)
      std::memcpy(out + (first - from), pixels + size_t(first - pos) * 4, size_t(last - first) * 4);
  }
};

// Clears the opaque and transparent flags of the tiles each run touches, so
// that long runs cost one step per tile rather than per pixel.
struct TCoverageSink {
  uint8_t* opaque;
  uint8_t* transparent;
  void Mark(int32_t first, int32_t last, uint32_t ia) {
    for (int32_t tile = first / TImage::kTileWidth; tile <= last / TImage::kTileWidth; ++tile) {
      if (ia != kFullyOpaque) opaque[tile] = 0;
      if (ia != kFullyTransparent) transparent[tile] = 0;
    }
  }
  void Fill(int32_t pos, int32_t len, uint32_t pixel) {
    if (len > 0) Mark(pos, pos + len - 1, PixelX(pixel));
  }
  template <class Produce>
  void Literal(int32_t pos, int32_t len, Produce&& produce) {
    for (int32_t i = 0; i < len; ++i) Mark(pos + i, pos + i, PixelX(produce(i)));
  }
  void Pixels(int32_t pos, int32_t len, const uint8_t* pixels) {
    Literal(pos, len, [pixels](int32_t i) { return qelib::ReadU32(pixels + size_t(i) * 4); });
  }
};

void DecodeGreyPalette(const TImage& image, int32_t row, int32_t from, int32_t count, uint32_t* out) {
  const uint8_t* palette = image.data.data();
  const uint8_t* indices =
      palette + kPaletteBytes + static_cast<size_t>(row) * size_t(image.width) + size_t(from);
  for (int32_t i = 0; i < count; ++i) out[i] = qelib::ReadU32(palette + indices[i] * 4u);
}

}  // namespace

bool DecodeRowSegment(const TImage& image, const TBlendTables& tables, int32_t row, int32_t from,
                      int32_t count, uint32_t* out) {
  if (row < 0 || row >= image.height || from < 0 || count <= 0 || from + count > image.width) return false;
  if (image.data.size() < MinimumCodedSize(image.form, image.width, image.height)) return false;
  switch (image.form) {
    case kFormNibbleRuns: {
      TSegmentSink sink{from, from + count, out};
      return WalkNibbleRuns(image, row, from + count, sink, TDrawnNibble{tables, image.data.data()});
    }
    case kFormGreyPalette:
      DecodeGreyPalette(image, row, from, count, out);
      return true;
    case kFormPixelRuns: {
      TSegmentSink sink{from, from + count, out};
      return WalkPixelRunsInto(image, row, from + count, sink);
    }
    case kFormPaletteDelta: {
      const uint32_t* decoded = CachedPaletteDeltaRow(image, row);
      if (decoded == nullptr) return false;
      std::copy(decoded + from, decoded + from + count, out);
      return true;
    }
    default:
      return false;
  }
}

bool DecodeStoredNibbleRow(const TImage& image, int32_t row, uint32_t* out) {
  if (image.form != kFormNibbleRuns || row < 0 || row >= image.height || image.width <= 0) return false;
  if (image.data.size() < MinimumCodedSize(image.form, image.width, image.height)) return false;
  TSegmentSink sink{0, image.width, out};
  return WalkNibbleRuns(image, row, image.width, sink, TStoredNibble{image.data.data()});
}

bool ClassifyRowTiles(const TImage& image, const TBlendTables& tables, int32_t row, uint8_t* opaque,
                      uint8_t* transparent) {
  if (row < 0 || row >= image.height || image.width <= 0) return false;
  if (image.data.size() < MinimumCodedSize(image.form, image.width, image.height)) return false;
  TCoverageSink sink{opaque, transparent};
  switch (image.form) {
    case kFormNibbleRuns:
      return WalkNibbleRuns(image, row, image.width, sink, TDrawnNibble{tables, image.data.data()});
    case kFormPixelRuns:
      return WalkPixelRunsInto(image, row, image.width, sink);
    case kFormGreyPalette: {
      std::vector<uint32_t> pixels(static_cast<size_t>(image.width));
      DecodeGreyPalette(image, row, 0, image.width, pixels.data());
      for (int32_t x = 0; x < image.width; ++x) sink.Mark(x, x, PixelX(pixels[size_t(x)]));
      return true;
    }
    default:
      return false;
  }
}

void PremultiplyPixelRuns(TImage& image) {
  if (!image.alpha || image.form != kFormPixelRuns) return;
  if (image.data.size() < MinimumCodedSize(image.form, image.width, image.height)) return;
  // Rows may share bytes; each stored pixel is converted only once.
  std::vector<uint8_t> done(image.data.size(), 0);
  uint8_t* data = image.data.data();
  auto convert = [&](size_t at) {
    if (done[at]) return;
    uint8_t* p = data + at;
    const uint32_t pixel = Premultiply(p[0], p[1], p[2], p[3]);
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(pixel >> (8 * i));
    done[at] = 1;
  };
  for (int32_t row = 0; row < image.height; ++row) {
    WalkPixelRuns(image, row, image.width, [&](int32_t, int32_t len, bool repeat, size_t at) {
      const int32_t stored = repeat ? 1 : len;
      for (int32_t i = 0; i < stored; ++i) convert(at + 4 * size_t(i));
    });
  }
}

}  // namespace graphics
