/*
 * Lets libvorbisfile decode Ogg Vorbis from a byte vector, through callbacks that stand in for
 * file access and share one byte position. Open takes over the bytes and gives the library a
 * pointer to them; Read and Seek then work on the library's state until Close ends it.
 * DecodeVorbis opens a stream and reads chunks until nothing more comes.
 */
#include "sound/vorbisdecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

using TMemory = TVorbisDecoder::TMemory;

constexpr int kLittleEndian = 0;
constexpr int kWordBytes = 2;
constexpr int kSigned = 1;

size_t ReadMemory(void* destination, size_t size, size_t count, void* source) {
  auto* memory = static_cast<TMemory*>(source);
  if (size == 0) return 0;
  const size_t wanted = size * count;
  // While a stream is open the position stays within the bytes, as SeekMemory clamps it and this
  // step takes at most what is left, so the subtraction cannot wrap.
  const size_t n = std::min(wanted, memory->bytes.size() - memory->position);
  if (n == 0) return 0;
  std::memcpy(destination, memory->bytes.data() + memory->position, n);
  memory->position += n;
  return n / size;
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* memory = static_cast<TMemory*>(source);
  const auto size = static_cast<ogg_int64_t>(memory->bytes.size());
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<ogg_int64_t>(memory->position);
  else if (whence == SEEK_END)
    base = size;
  else if (whence != SEEK_SET)
    return -1;
  // A target outside the stream lands on the nearer end: in 100 bytes, SEEK_END with offset 10
  // gives 100 and SEEK_SET with -5 gives 0.
  memory->position = static_cast<size_t>(std::clamp<ogg_int64_t>(base + offset, 0, size));
  return 0;
}

int CloseMemory(void*) { return 0; }

long TellMemory(void* source) { return static_cast<long>(static_cast<TMemory*>(source)->position); }

}  // namespace

TVorbisDecoder::TVorbisDecoder() : file(std::make_unique<OggVorbis_File>()) {}

TVorbisDecoder::~TVorbisDecoder() { Close(); }

bool TVorbisDecoder::Open(std::vector<uint8_t> stream) {
  Close();
  memory.bytes = std::move(stream);
  memory.position = 0;
  const ov_callbacks callbacks = {ReadMemory, SeekMemory, CloseMemory, TellMemory};
  // The library keeps &memory as its data source until ov_clear, so the member must not move while
  // open. On failure open stays false and Close skips ov_clear.
  if (ov_open_callbacks(&memory, file.get(), nullptr, 0, callbacks) != 0) {
    memory.bytes.clear();
    return false;
  }
  open = true;
  bitstream = 0;
  return true;
}

void TVorbisDecoder::Close() {
  if (open) ov_clear(file.get());
  open = false;
  memory.bytes.clear();
}

int32_t TVorbisDecoder::Channels() const {
  const vorbis_info* info = open ? ov_info(file.get(), -1) : nullptr;
  return info ? info->channels : 0;
}

int32_t TVorbisDecoder::Rate() const {
  const vorbis_info* info = open ? ov_info(file.get(), -1) : nullptr;
  return info ? static_cast<int32_t>(info->rate) : 0;
}

int64_t TVorbisDecoder::Length() const {
  if (!open || !ov_seekable(file.get())) return -1;
  const ogg_int64_t total = ov_pcm_total(file.get(), -1);
  return total < 0 ? -1 : static_cast<int64_t>(total);
}

bool TVorbisDecoder::Seek(uint64_t sample) {
  if (!open || !ov_seekable(file.get())) return false;
  return ov_pcm_seek(file.get(), static_cast<ogg_int64_t>(sample)) == 0;
}

size_t TVorbisDecoder::Read(int16_t* out, size_t frames) {
  const int32_t channels = Channels();
  if (channels <= 0) return 0;
  const size_t frameBytes = static_cast<size_t>(channels) * kWordBytes;
  auto* bytes = reinterpret_cast<char*>(out);
  size_t done = 0;
  const size_t total = frames * frameBytes;
  while (done < total) {
    // ov_read takes an int length and may return less than asked, hence the cap of 65536 bytes and
    // the loop.
    const int request = static_cast<int>(std::min<size_t>(total - done, 1 << 16));
    const long n = ov_read(file.get(), bytes + done, request, kLittleEndian, kWordBytes, kSigned, &bitstream);
    if (n <= 0) break;
    // A chained stream may change its channel count; stop rather than mix
    // frames of two layouts.
    if (Channels() != channels) break;
    // Counted only after the channel check, so a block in a new layout is left out of the returned
    // frames.
    done += static_cast<size_t>(n);
  }
  return done / frameBytes;
}

std::vector<int16_t> DecodeVorbis(std::vector<uint8_t> stream, int32_t& channels, int32_t& rate) {
  constexpr size_t kChunkFrames = 4096;
  TVorbisDecoder decoder;
  std::vector<int16_t> samples;
  channels = 0;
  rate = 0;
  if (!decoder.Open(std::move(stream))) return samples;
  channels = decoder.Channels();
  rate = decoder.Rate();
  if (channels <= 0) return samples;
  const size_t c = static_cast<size_t>(channels);
  for (;;) {
    const size_t at = samples.size();
    // Room for a full chunk is added, then trimmed to what came: in stereo, 8192 values are added
    // and a read of 1000 frames keeps 2000.
    samples.resize(at + kChunkFrames * c);
    const size_t n = decoder.Read(samples.data() + at, kChunkFrames);
    samples.resize(at + n * c);
    if (n == 0) break;
  }
  return samples;
}
