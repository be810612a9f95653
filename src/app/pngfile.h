#pragma once
// Writes a B, G, R, X picture as an 8-bit RGB PNG (deflate at level 9).
#include <cstdint>
#include <filesystem>

bool WritePng(const std::filesystem::path& path, const uint32_t* pixels, int32_t width, int32_t height,
              int32_t pitch);
