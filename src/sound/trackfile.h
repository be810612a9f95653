#pragma once
// The ripped CD tracks the CD audio plays: whole files decoded into 16-bit
// samples, chosen by extension (.ogg, .flac, .wav, any letter case).
#include <filesystem>
#include <optional>

#include "platform/cdaudio/cddevice.h"

// Nothing when the file cannot be read, is not a supported coding, or has
// more than two channels or no samples.
std::optional<platform::TDecodedTrack> DecodeTrackFile(const std::filesystem::path& file);
