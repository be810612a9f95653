/*
 * Walks an image container and turns its RGB and JPEG chunks into the images of a set. Placement
 * is read from the chunk header first, then the range of the data is checked, and then the coding
 * picks between decoding to pixels at once and keeping the coded bytes. Failure travels up as
 * false, and the first failing chunk empties the whole set.
 */
#include "graphics/sgloader.h"

#include <memory>
#include <vector>

#include "graphics/codedlayout.h"
#include "graphics/jpegdecoder.h"
#include "graphics/pixel.h"
#include "graphics/rowdecoder.h"
#include "graphics/sgformat.h"
#include "graphics/tileclasses.h"
#include "qelib/littleendian.h"
#include "qelib/scramble.h"

namespace graphics {
namespace {

// A run starts with a control byte: the top bit picks repeat or literal, the next one adds a
// second length byte, and the low six bits are the length or its high part. C1 2C 05 gives (1 <<
// 8) | 2C = 300 copies of 05; the longest run is (63 << 8) | 255 = 16383.
constexpr uint8_t kRunRepeat = 0x80;
constexpr uint8_t kRunLongLength = 0x40;
constexpr uint8_t kRunLengthMask = 0x3F;
// A planar run can stand for at most 16383 bytes and costs at least three
// bytes then; a claim of more pixels than that is refused before allocating.
constexpr uint64_t kMaxRunBytesPerCodedByte = 16383 / 3 + 1;
// A JPEG stream spends at least a few bits on every 8 x 8 block.
constexpr uint64_t kMaxJpegPixelsPerByte = 4096;

struct TChunkView {
  const uint8_t* chunk;
  size_t size;
  uint16_t U16(size_t offset) const { return qelib::ReadU16(chunk + offset); }
  uint32_t U32(size_t offset) const { return qelib::ReadU32(chunk + offset); }
  // The [offset, offset + length) part of the chunk, or nullptr.
  const uint8_t* Span(uint32_t offset, uint32_t length) const {
    // Added in 64 bits, since FFFFFFF0 + 20 would wrap to 10 in 32 bits and pass the test.
    return uint64_t(offset) + length <= size ? chunk + offset : nullptr;
  }
};

bool IsImageChunk(const uint8_t* bytes, const TChunk& chunk) {
  if (chunk.tag == kJpegChunkTag) return true;
  if (chunk.tag != kRgbChunkTag) return false;
  // The size test runs first so the read at 34 stays inside the chunk, and LoadRgbChunk relies on
  // it for its own header reads. A short or low-depth RGB chunk is skipped rather than failing the
  // load.
  return chunk.size >= kRgbHeaderSize && qelib::ReadU16(bytes + chunk.offset + 34) >= kMinimumBitsPerPixel;
}

void PlacementFrom(const TChunkView& c, size_t at, TImage& image) {
  image.canvasWidth = c.U16(at);
  image.canvasHeight = c.U16(at + 2);
  image.x = c.U16(at + 4);
  image.y = c.U16(at + 6);
  image.width = c.U16(at + 8);
  image.height = c.U16(at + 10);
}

// One stored pixel of an image with alpha in the form the load asked for.
uint32_t AlphaPixel(uint8_t b, uint8_t g, uint8_t r, uint8_t a, TLoadedColours colours) {
  return colours == TLoadedColours::Stored ? MakePixel(b, g, r, a) : Premultiply(b, g, r, a);
}

bool DecodeRaw(const uint8_t* data, size_t length, TImage& image, TLoadedColours colours) {
  const size_t bpp = image.alpha ? 4 : 3;
  const size_t count = size_t(image.width) * size_t(image.height);
  if (length < count * bpp) return false;
  image.pixels.resize(count);
  for (size_t i = 0; i < count; ++i, data += bpp) {
    image.pixels[i] = image.alpha ? AlphaPixel(data[0], data[1], data[2], data[3], colours)
                                  : MakePixel(data[0], data[1], data[2], 0);
  }
  return true;
}

// Decodes exactly `width` bytes of one plane row; false on a short or
// overlong run.
bool DecodePlaneRow(const uint8_t* data, size_t length, size_t& at, uint8_t* out, int32_t width) {
  int32_t pos = 0;
  while (pos < width) {
    if (at >= length) return false;
    const uint8_t c = data[at++];
    int32_t run = c & kRunLengthMask;
    if (c & kRunLongLength) {
      if (at >= length) return false;
      run = (run << 8) | data[at++];
    }
    // Runs may not cross the end of a row, which also keeps the writes inside out. A run of zero
    // length moves nothing but has used up its control byte, so the loop still ends.
    if (run > width - pos) return false;
    if (c & kRunRepeat) {
      if (at >= length) return false;
      std::fill(out + pos, out + pos + run, data[at++]);
    } else {
      if (size_t(run) > length - at) return false;
      std::copy(data + at, data + at + run, out + pos);
      at += size_t(run);
    }
    pos += run;
  }
  return true;
}

bool DecodePlanar(const uint8_t* data, size_t length, TImage& image, TLoadedColours colours) {
  const int32_t planes = image.alpha ? 4 : 3;
  const size_t w = size_t(image.width);
  // An image of 100 x 100 with three planes claims 30000 bytes; at 5462 per coded byte it needs at
  // least 6 bytes of data.
  if (uint64_t(w) * uint64_t(image.height) * uint64_t(planes) > uint64_t(length) * kMaxRunBytesPerCodedByte) {
    return false;
  }
  image.pixels.resize(w * size_t(image.height));
  std::vector<uint8_t> plane(w * 4);
  // The read position carries on from plane to plane and row to row, as each row stores its blue,
  // green, red and optional alpha bytes in turn.
  size_t at = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    for (int32_t p = 0; p < planes; ++p) {
      if (!DecodePlaneRow(data, length, at, &plane[size_t(p) * w], image.width)) return false;
    }
    uint32_t* row = &image.pixels[size_t(y) * w];
    for (size_t x = 0; x < w; ++x) {
      const uint8_t b = plane[x], g = plane[w + x], r = plane[2 * w + x];
      row[x] = image.alpha ? AlphaPixel(b, g, r, plane[3 * w + x], colours) : MakePixel(b, g, r, 0);
    }
  }
  return true;
}

bool KeepCoded(const uint8_t* data, size_t length, int32_t form, TImage& image, TLoadedColours colours) {
  if (length < MinimumCodedSize(form, image.width, image.height)) return false;
  // Form and data go in before the calls below, which are given nothing but the image.
  image.form = form;
  image.data.assign(data, data + length);
  if (form == kFormPixelRuns && colours == TLoadedColours::Premultiplied) PremultiplyPixelRuns(image);
  if (form == kFormPaletteDelta) image.ResetRowCache();
  return true;
}

bool LoadRgbChunk(const TChunkView& c, TImage& image, TLoadedColours colours) {
  const uint16_t coding = c.U16(16);
  PlacementFrom(c, 20, image);
  image.alpha = c.U16(34) > kMinimumBitsPerPixel;
  const uint8_t* data = c.Span(c.U32(8), c.U32(12));
  if (data == nullptr) return false;
  const size_t length = c.U32(12);
  // An empty image or a coding above 4 still loads, with placement but no pixels, so the images
  // after it keep their index. Because of this test only coding 4 reaches the default case.
  if (image.width == 0 || image.height == 0 || coding > kHighestCoding) return true;
  switch (coding) {
    case 0:
      return DecodeRaw(data, length, image, colours);
    case 1:
      return DecodePlanar(data, length, image, colours);
    case 2:
      return KeepCoded(data, length, kFormNibbleRuns, image, colours);
    case 3:
      return KeepCoded(data, length, kFormPixelRuns, image, colours);
    default:
      return KeepCoded(data, length, kFormPaletteDelta, image, colours);
  }
}

bool LoadJpegChunk(const TChunkView& c, TImage& image) {
  // IsImageChunk accepts JPEG chunks of any size, so the header length is tested here.
  if (c.size < kJpegHeaderSize) return false;
  PlacementFrom(c, 16, image);
  image.alpha = false;
  const uint32_t length = c.U32(12);
  const uint8_t* payload = c.Span(c.U32(8), length);
  if (payload == nullptr) return false;
  if (image.width == 0 || image.height == 0) return true;
  // A stream of 1000 bytes may claim 4096000 pixels: 2000 x 2000 passes, 2100 x 2000 does not. A
  // zero length fails for every image that gets here.
  if (uint64_t(image.width) * uint64_t(image.height) > uint64_t(length) * kMaxJpegPixelsPerByte) return false;
  // Descrambled in the one pass that copies it.
  const auto stream = std::make_unique_for_overwrite<uint8_t[]>(length);
  qelib::DescrambleWordsInto(payload, stream.get(), length, c.U32(32));
  return DecodeJpeg(stream.get(), length, image.width, image.height, image.pixels);
}

}  // namespace

bool LoadImageFile(const uint8_t* bytes, size_t size, TImageSet& set, const TBlendTables& tables,
                   TLoadedColours colours) {
  set.Clear();
  // The set keeps the address, so the tables must outlive its use of them.
  set.tables = &tables;
  if (bytes == nullptr) return false;
  std::vector<TImage>& images = set.Images();
  for (const TChunk& chunk : WalkChunks(bytes, size, kImageFileMagic)) {
    if (!IsImageChunk(bytes, chunk)) continue;
    const TChunkView view{bytes + chunk.offset, chunk.size};
    TImage image;
    const bool ok =
        chunk.tag == kRgbChunkTag ? LoadRgbChunk(view, image, colours) : LoadJpegChunk(view, image);
    if (!ok) {
      set.Clear();
      return false;
    }
    if (colours == TLoadedColours::Premultiplied) BuildTileClasses(image, tables);
    images.push_back(std::move(image));
  }
  // A wrong magic ends here as well, since the walk then yields no chunks.
  return !images.empty();
}

}  // namespace graphics
