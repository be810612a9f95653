#pragma once
// The files a saved game lives in, as bytes: a slot file (time stamp,
// caption, PNG thumbnail, then the game state scrambled) and the global file
// (the global state scrambled). Reading treats the bytes as untrusted: every
// size is checked against what is there before anything is allocated or
// copied, and a damaged file is refused as a whole.
//
// Slot file layout (little-endian):
//   0   16  local time: year, month, day of week, day, hour, minute, second,
//           millisecond (uint16 each)
//   16  64  caption, code page 932, zero-padded when shorter
//   80  4   n = thumbnail size
//   84  n   thumbnail PNG
//   84+n 4  scramble key
//   88+n …  the state, scrambled
//
// The scrambled bodies end with a check record ("CRC3", uint32 4, the CRC-32
// of the bytes before it). It lies after the last record a reader's table
// asks for, so readers that do not know it ignore it; a file without it is
// still read, one whose check fails is refused.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "qelib/random.h"
#include "qelib/tstring.h"

namespace save {

// The state of one game fits in this many bytes; a larger one is never
// saved, and a slot file holding more is refused.
constexpr int32_t kStateBufferSize = 196608;
// The global file is read only up to this size.
constexpr size_t kMaxGlobalFileSize = 16 * 1024 * 1024;
constexpr size_t kCaptionFieldSize = 64;
// Characters of the caption kept in a slot file (double-byte ones count
// once), which fill the caption field at most.
constexpr int32_t kCaptionCharacters = 32;
constexpr int32_t kThumbnailWidth = 164;
constexpr int32_t kThumbnailHeight = 93;

struct TSlotTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;
};

struct TSlotFile {
  TSlotTime time;
  qelib::TString caption;          // at most 64 bytes
  std::vector<uint8_t> thumbnail;  // PNG bytes
  std::vector<uint8_t> state;      // the serialised game state, plain
};

// The first kCaptionCharacters characters of a code page 932 text.
qelib::TString CaptionPrefix(const qelib::TString& text);

// The file image; the caption is cut to its field, the key is drawn from
// random.
std::vector<uint8_t> WriteSlotFile(const TSlotFile& slot, qelib::TRandom& random);

// The time stamp and caption only (for menus); false when the file is too
// short to hold them.
bool ReadSlotHeader(const uint8_t* bytes, size_t size, TSlotFile& out);
// The whole file; false when any part is missing, a size runs past the end,
// the state is larger than kStateBufferSize or fails its check.
bool ReadSlotFile(const uint8_t* bytes, size_t size, TSlotFile& out);

// The global file: key, then the scrambled body with its check record.
std::vector<uint8_t> WriteGlobalFile(const std::vector<uint8_t>& body, qelib::TRandom& random);
// The body; nothing when the file is too short, too large or fails its check.
std::optional<std::vector<uint8_t>> ReadGlobalFile(const uint8_t* bytes, size_t size);

}  // namespace save
