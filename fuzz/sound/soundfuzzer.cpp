// Feeds arbitrary bytes to the sound file parser, every decoder behind it
// and the saved music records: none may read or write outside its buffers.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/deltacodec.h"
#include "sound/musiccomponent.h"
#include "sound/pxfile.h"
#include "sound/soundbank.h"
#include "sound/trackdecoder.h"

namespace {

// Decodes a delta track from a block group inside it, as a stream read
// starting at a loop point does.
void DecodeFromTheMiddle(const std::vector<uint8_t>& bytes, const TPxTrack& track) {
  if (track.codec != TPxCodec::Delta || track.length == 0) return;
  const size_t c = static_cast<size_t>(track.channels);
  const size_t first = track.length / 3;
  const size_t offset = DeltaByteOffset(first, c);
  if (offset > track.dataSize) return;
  std::vector<int32_t> predictors(c, 0);
  std::vector<int16_t> out((track.length - first) * c);
  DecodeDelta(bytes.data() + track.dataPosition + offset, track.dataSize - offset, first,
              track.length - first, c, predictors.data(), out.data());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  TMemorySoundSource source(bytes);
  if (std::optional<TPxFile> file = ParsePx(source)) {
    for (const TPxTrack& track : file->tracks) {
      DecodeTrack(bytes, track);
      DecodeFromTheMiddle(bytes, track);
    }
  }
  TMusicComponent component(nullptr, nullptr);
  component.Setup(nullptr, {}, 2, 1, 44100, 2, 3, 4, 44100, 2);
  component.LoadFrom({}, data, static_cast<int32_t>(size));
  return 0;
}
