#pragma once
// The sound code on top of the engine's file layer: sounds found in the
// pack archives, and stream files opened by their virtual paths.
#include "sound/soundlocator.h"
#include "sound/soundservices.h"

// Finds a sound as a member of a pack; the location's path is the pack's
// virtual path.
TSoundLocator FileLayerLocator();
// Reads a sound member whole (a patch file replaces it).
TSoundLoader FileLayerLoader();
// DefaultSoundServices with files opened by their virtual paths.
TSoundServices FileLayerSoundServices();
