#pragma once
// Turns one character of an installed font into a monochrome picture, and
// tells which installed families can show Japanese. The engine's glyph caches
// place, embolden and reduce these pictures themselves; this layer only knows
// fonts. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// One rendered character: one byte per pixel, 1 where ink is, rows top to
// bottom. left is the distance from the pen position to the first column,
// top the distance from the baseline up to the first row; advance is the
// horizontal pen movement in whole pixels.
struct TGlyphImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  int32_t advance = 0;
  std::vector<uint8_t> bits;
};

// A face opened at one pixel size. It must not outlive the rasteriser that
// opened it.
class TGlyphFace {
public:
  virtual ~TGlyphFace() = default;
  // Renders a Unicode character without anti-aliasing; false (and an empty
  // image) when the face has nothing for it.
  virtual bool Render(char32_t character, TGlyphImage& out) = 0;
};

class TGlyphRasteriser {
public:
  virtual ~TGlyphRasteriser() = default;
  // Opens the installed face that best matches the family name (UTF-8),
  // preferring faces that cover Japanese; an empty name or "MS Gothic" gives
  // the system's Japanese gothic face. emHeight is the em size in pixels.
  // Null only when no font at all can be loaded.
  virtual std::unique_ptr<TGlyphFace> OpenFace(const std::string& family, int32_t emHeight) = 0;
  // The families (UTF-8) of the installed fonts that cover Japanese, sorted,
  // without empty names and names of vertical-writing faces ("@...").
  virtual std::vector<std::string> JapaneseFamilies() = 0;
};

// The FreeType and fontconfig rasteriser.
std::unique_ptr<TGlyphRasteriser> CreateFreeTypeRasteriser();

// A FreeType rasteriser that takes every face from one font file, whatever
// family is asked for, and lists that file's family as the only Japanese one.
// Null when the file does not open as a font.
std::unique_ptr<TGlyphRasteriser> CreateFileRasteriser(const std::filesystem::path& file);

// The font that headless pictures are drawn with (IPAGothic from Debian's
// fonts-ipafont-gothic, which the set-up installs): found by its path rather
// than by fontconfig's preference, so a picture is the same on every machine.
constexpr const char* kPinnedFontFile = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

}  // namespace platform
