#pragma once
// The sound code on top of the engine's file layer: sounds found in the
// pack archives, and stream files opened by their virtual paths.
#include <filesystem>
#include <functional>
#include <optional>

#include "sound/cdaudio.h"
#include "sound/soundlocator.h"
#include "sound/soundservices.h"

// Finds a sound as a member of a pack; the location's path is the pack's
// virtual path.
TSoundLocator FileLayerLocator();
// Reads a sound member whole (a patch file replaces it).
TSoundLoader FileLayerLoader();
// DefaultSoundServices with files opened by their virtual paths.
TSoundServices FileLayerSoundServices();

// The CD track list through the file layer. Normally "3:/CDDALIST", read
// without asking for a disc, and the ripped tracks beside it. With
// driveSearch the list is "CDDALIST" of the game's folder and the tracks are
// where findMountedDisc says (the first mounted file system that holds
// track01), else beside the list.
TCdAudio::TListReader FileLayerCdList(bool driveSearch,
                                      std::function<std::optional<std::filesystem::path>()> findMountedDisc);
