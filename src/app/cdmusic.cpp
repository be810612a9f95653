/*
 * Sets up the disc player and the CD audio that plays through it, or leaves both null when there
 * is no CD music or no output.
 */
#include "app/cdmusic.h"

#include "files/media.h"
#include "sound/soundfiles.h"
#include "sound/trackfile.h"

namespace {

constexpr const char* kMountsFile = "/proc/self/mounts";

}  // namespace

TCdMusic::TCdMusic(bool cdMusic, bool listLocal, platform::TAudioDevice* output,
                   TCdAudio::TDiagnostic diagnostic) {
  if (!cdMusic || !output) return;
  // Has to exist before the CD audio, which is built on it.
  device = std::make_unique<platform::TRippedCd>(output, DecodeTrackFile);
  const auto findMountedDisc = [] { return platform::FindRippedCdFolder(MountedRoots(kMountsFile)); };
  audio =
      std::make_unique<TCdAudio>(*device, FileLayerCdList(listLocal, findMountedDisc), std::move(diagnostic));
}
