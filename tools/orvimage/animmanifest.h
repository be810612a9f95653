#pragma once
// Animation files from a small text manifest, one statement per line ("#"
// starts a comment):
//
//   object N name FILE          object N is the separate file FILE (looked up
//                               by name at run time; written as code page 932)
//   object N png FILE [C|jpeg]  object N is FILE encoded as an embedded image
//                               (pixel coding C, default 3)
//   object N sg FILE            object N embeds the ".sg" file FILE as it is
//   sequence NAME [ID]          starts a sequence ("-" for an unnamed one)
//   step                        starts the next step of the current sequence
//   entry OBJ STEP X Y OPACITY  adds an entry to the current step
//
// Files named by png and sg are read relative to the manifest's folder.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "graphics/sgxfile.h"

namespace orvimage {

// Reads a file named in a manifest (path relative to the manifest's folder).
using TFileReader = std::function<std::vector<uint8_t>(const std::filesystem::path&)>;

// Parses a manifest into objects and sequences; throws TEncodeError with
// "line N: ..." on a bad statement.
TSgxFile ParseManifest(const std::string& text, const std::filesystem::path& folder, const TFileReader& read);

// Writes "fSGX" with one "cOBJ" per present object and one "cSEQ" per
// sequence.
std::vector<uint8_t> AnimationFile(const TSgxFile& animation);

}  // namespace orvimage
