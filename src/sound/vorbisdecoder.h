#pragma once
// Ogg Vorbis decoding from a compressed stream held in memory.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct OggVorbis_File;

class TVorbisDecoder {
public:
  TVorbisDecoder();
  ~TVorbisDecoder();
  TVorbisDecoder(const TVorbisDecoder&) = delete;
  TVorbisDecoder& operator=(const TVorbisDecoder&) = delete;

  // Takes the whole compressed stream; false when it is not Ogg Vorbis.
  bool Open(std::vector<uint8_t> stream);
  void Close();
  bool IsOpen() const { return open; }
  int32_t Channels() const;
  int32_t Rate() const;
  // Samples per channel in the whole stream; -1 when unknown.
  int64_t Length() const;
  // Moves to sample (per channel) n; false when the stream cannot seek there.
  bool Seek(uint64_t sample);
  // Decodes up to frames sample frames of interleaved 16-bit samples at the
  // current position; returns the frames decoded, fewer at the end of the
  // stream or at a decoding error.
  size_t Read(int16_t* out, size_t frames);

  // Position of the memory stream, for the decoder's callbacks.
  struct TMemory {
    std::vector<uint8_t> bytes;
    size_t position = 0;
  };

private:
  std::unique_ptr<OggVorbis_File> file;
  TMemory memory;
  bool open = false;
  int bitstream = 0;
};

// Decodes a whole stream; empty when it is not Ogg Vorbis. channels is set
// to the stream's channel count.
std::vector<int16_t> DecodeVorbis(std::vector<uint8_t> stream, int32_t& channels, int32_t& rate);
