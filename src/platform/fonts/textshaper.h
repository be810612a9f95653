#pragma once
// Text in scripts other than Japanese: shaping UTF-8 into the glyphs of a
// proportional font (advances with kerning, and the byte each glyph came
// from), rendering those glyphs by their number, the font for a language,
// and where Unicode's rules allow a line to break and a character (grapheme
// cluster) to end. The engine lays the lines out itself. Main thread only.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Sizes in 1/64 pixel.
constexpr int32_t kShapeUnit = 64;

struct TShapedGlyph {
  uint32_t glyph = 0;    // the font's glyph number
  uint32_t cluster = 0;  // byte offset in the shaped text of the first character it shows
  int32_t advance = 0;   // pen movement after it, kerning included
  int32_t xOffset = 0;   // where it is drawn from the pen, up positive
  int32_t yOffset = 0;
};

// One glyph with 8-bit anti-aliased coverage, rows top to bottom. left is
// the distance from the pen to the first column, top from the baseline up
// to the first row.
struct TGlyphCoverage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t left = 0;
  int32_t top = 0;
  std::vector<uint8_t> coverage;
};

// A proportional face opened at one pixel size. It must not outlive the
// shaper that opened it.
class TShapingFace {
public:
  virtual ~TShapingFace() = default;
  // Shapes one run of UTF-8 text left to right in the face's language.
  virtual std::vector<TShapedGlyph> Shape(std::string_view utf8) = 0;
  // False (and an empty picture) for a glyph number the face lacks.
  virtual bool Render(uint32_t glyph, TGlyphCoverage& out) = 0;
  // Baseline distance from the top of a line, and the font's own line
  // spacing, in whole pixels.
  virtual int32_t Ascent() const = 0;
  virtual int32_t LineSpacing() const = 0;
  // The file the face came from, for diagnostics.
  virtual std::string File() const = 0;
};

class TTextShaper {
public:
  virtual ~TTextShaper() = default;
  // The face for a language (an ISO 639 code such as "en"): the family
  // given when it is not empty, else the installed font that best covers
  // the language. Null when no font can be loaded.
  virtual std::unique_ptr<TShapingFace> OpenFace(const std::string& language, const std::string& family,
                                                 int32_t pixelHeight) = 0;
  // The byte offsets after the first where a line may break, in order;
  // the end of the text is the last.
  virtual std::vector<size_t> LineBreaks(std::string_view utf8) = 0;
  // The offsets where a grapheme cluster ends, in order; the end of the
  // text is the last.
  virtual std::vector<size_t> GraphemeEnds(std::string_view utf8) = 0;
};

// Fonts found through fontconfig by language.
std::unique_ptr<TTextShaper> CreateTextShaper();
// Every face from one font file, whatever language or family is asked for:
// pictures drawn with it are the same on every machine. Null when the file
// does not open as a font.
std::unique_ptr<TTextShaper> CreateFileShaper(const std::filesystem::path& file);

// The proportional font headless pictures are drawn with (DejaVu Sans from
// Debian's fonts-dejavu-core, which the set-up installs).
constexpr const char* kPinnedProportionalFontFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

}  // namespace platform
