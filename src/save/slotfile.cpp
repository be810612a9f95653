/*
 * Builds and parses save files as byte vectors. Writing appends the check record to the plain body
 * and scrambles both together, so reading has to descramble before it can check. ReadSlotFile
 * starts with ReadSlotHeader, so time and caption may already be replaced when a later test
 * refuses the file, while thumbnail and state change only on success.
 */
#include "save/slotfile.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "qelib/codepage.h"
#include "qelib/littleendian.h"
#include "save/scrambledfile.h"

namespace save {
namespace {

constexpr size_t kTimeStampSize = 16;
constexpr size_t kCaptionOffset = kTimeStampSize;
constexpr size_t kThumbnailSizeOffset = kCaptionOffset + kCaptionFieldSize;
constexpr size_t kThumbnailOffset = kThumbnailSizeOffset + 4;
constexpr char kCheckTag[4] = {'C', 'R', 'C', '3'};
constexpr size_t kCheckRecordSize = 12;

uint32_t Crc(const uint8_t* bytes, size_t size) {
  // The inner call with a null buffer yields zlib's starting value for a checksum.
  return static_cast<uint32_t>(crc32(crc32(0, nullptr, 0), bytes, static_cast<uInt>(size)));
}

void AppendCheck(std::vector<uint8_t>& body) {
  // Taken before the record is appended, since it covers only the bytes ahead of the record.
  const uint32_t crc = Crc(body.data(), body.size());
  body.insert(body.end(), kCheckTag, kCheckTag + 4);
  qelib::AppendU32(body, 4);
  qelib::AppendU32(body, crc);
}

// Drops a check record that matches; false when one is there and fails.
bool TakeCheck(std::vector<uint8_t>& body) {
  // A body under 12 bytes cannot hold a record and passes unchanged, like a longer one without the
  // tag.
  if (body.size() < kCheckRecordSize) return true;
  const uint8_t* record = body.data() + body.size() - kCheckRecordSize;
  if (std::memcmp(record, kCheckTag, 4) != 0 || qelib::ReadU32(record + 4) != 4) return true;
  // With a body of 112 bytes the record starts at 100, and the checksum covers bytes 0 to 99.
  const size_t checked = body.size() - kCheckRecordSize;
  if (qelib::ReadU32(record + 8) != Crc(body.data(), checked)) return false;
  body.resize(checked);
  return true;
}

void PutTime(uint8_t* out, const TSlotTime& time) {
  const uint16_t fields[8] = {time.year, time.month,  time.dayOfWeek, time.day,
                              time.hour, time.minute, time.second,    time.millisecond};
  for (int i = 0; i < 8; ++i) {
    // Low byte first: the year 2024 is 0x07E8 and is stored as E8 07.
    out[2 * i] = static_cast<uint8_t>(fields[i]);
    out[2 * i + 1] = static_cast<uint8_t>(fields[i] >> 8);
  }
}

TSlotTime GetTime(const uint8_t* in) {
  TSlotTime time;
  uint16_t* fields[8] = {&time.year, &time.month,  &time.dayOfWeek, &time.day,
                         &time.hour, &time.minute, &time.second,    &time.millisecond};
  for (int i = 0; i < 8; ++i) *fields[i] = qelib::ReadU16(in + 2 * i);
  return time;
}

}  // namespace

qelib::TString CaptionPrefix(const qelib::TString& text) {
  size_t at = 0;
  for (int32_t characters = 0; characters < kCaptionCharacters && at < text.size(); ++characters) {
    // A lead byte takes its trail byte along, so the cut does not split a character; a lead byte
    // at the very end counts as one byte. 32 double-byte characters give 64 bytes, exactly the
    // caption field.
    at += qelib::IsSjisLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  }
  return text.substr(0, at);
}

std::vector<uint8_t> WriteSlotFile(const TSlotFile& slot, qelib::TRandom& random) {
  std::vector<uint8_t> out(kThumbnailOffset, 0);
  PutTime(out.data(), slot.time);
  std::memcpy(out.data() + kCaptionOffset, slot.caption.data(),
              std::min(slot.caption.size(), kCaptionFieldSize));
  qelib::WriteU32(out.data() + kThumbnailSizeOffset, static_cast<uint32_t>(slot.thumbnail.size()));
  out.insert(out.end(), slot.thumbnail.begin(), slot.thumbnail.end());
  std::vector<uint8_t> body = slot.state;
  AppendCheck(body);
  const std::vector<uint8_t> scrambled = WrapScrambled(random, body.data(), body.size());
  out.insert(out.end(), scrambled.begin(), scrambled.end());
  return out;
}

bool ReadSlotHeader(const uint8_t* bytes, size_t size, TSlotFile& out) {
  if (!bytes || size < kThumbnailSizeOffset) return false;
  out.time = GetTime(bytes);
  const char* caption = reinterpret_cast<const char*>(bytes + kCaptionOffset);
  // A caption that fills all 64 bytes has no closing zero, so the search must stop at the end of
  // the field.
  out.caption.assign(caption, strnlen(caption, kCaptionFieldSize));
  return true;
}

bool ReadSlotFile(const uint8_t* bytes, size_t size, TSlotFile& out) {
  if (!ReadSlotHeader(bytes, size, out) || size < kThumbnailOffset + kScrambleKeySize) return false;
  // Cannot wrap below zero, because the size was just found to be at least 88.
  const size_t room = size - kThumbnailOffset - kScrambleKeySize;  // thumbnail and state
  const size_t thumbnailSize = qelib::ReadU32(bytes + kThumbnailSizeOffset);
  // The first comparison keeps room - thumbnailSize from wrapping in the second. The state may be
  // 12 bytes over its limit here to leave space for the check record.
  if (thumbnailSize > room || room - thumbnailSize > static_cast<size_t>(kStateBufferSize) + kCheckRecordSize)
    return false;
  const uint8_t* scrambled = bytes + kThumbnailOffset + thumbnailSize;
  const size_t scrambledSize = size - kThumbnailOffset - thumbnailSize;
  std::vector<uint8_t> body;
  if (!UnwrapScrambled(scrambled, scrambledSize, body) || !TakeCheck(body)) return false;
  // Tested again without the record: a body that carries none could still be up to 12 bytes too
  // large.
  if (body.size() > static_cast<size_t>(kStateBufferSize)) return false;
  out.thumbnail.assign(bytes + kThumbnailOffset, scrambled);
  out.state = std::move(body);
  return true;
}

std::vector<uint8_t> WriteGlobalFile(const std::vector<uint8_t>& body, qelib::TRandom& random) {
  std::vector<uint8_t> checked = body;
  AppendCheck(checked);
  return WrapScrambled(random, checked.data(), checked.size());
}

std::optional<std::vector<uint8_t>> ReadGlobalFile(const uint8_t* bytes, size_t size) {
  std::vector<uint8_t> body;
  // The size is tested first, so an oversized file is refused before its body is copied.
  if (size > kMaxGlobalFileSize || !UnwrapScrambled(bytes, size, body) || !TakeCheck(body))
    return std::nullopt;
  return body;
}

}  // namespace save
