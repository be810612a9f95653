// Feeds arbitrary bytes to the sound tool's WAVE reader: it refuses what it
// cannot read with an error, and what it accepts writes back and reads again
// as the same samples.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "common/toolbase.h"
#include "orvsound/wavfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TWave wave;
  try {
    wave = ParseWave(std::vector<uint8_t>(data, data + size));
  } catch (const tools::TToolError&) {
    return 0;
  }
  if (ParseWave(WriteWave(wave)).samples != wave.samples) std::abort();
  return 0;
}
