#pragma once
// Laying a text out into lines of a given width. Japanese keeps the fixed
// pitch and the kinsoku rules of the message window (TFixedPitchLayout);
// other scripts are shaped into proportional glyphs and broken at word
// boundaries, a word longer than the line at character (grapheme cluster)
// boundaries (TProportionalLayout). Both give the same result shape, so
// drawing and fit checks need not know which one ran.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/formattedtext.h"

namespace platform {
class TShapingFace;
class TTextShaper;
}  // namespace platform

// One glyph of a line; positions in pixels from the line's start and its
// baseline, down positive. For the fixed pitch the glyph is the character's
// text unit.
struct TLaidGlyph {
  uint32_t glyph = 0;
  int32_t x = 0;
  int32_t y = 0;
};

// What the typing effect reveals as one step: a grapheme cluster (a
// character as the reader sees it) and the glyphs that show it.
struct TLaidCluster {
  int32_t firstGlyph = 0;
  int32_t glyphCount = 0;
};

struct TLaidLine {
  std::string text;   // UTF-8, without the spaces the line broke after
  int32_t width = 0;  // in pixels, rounded up, without those spaces
  std::vector<TLaidGlyph> glyphs;
  std::vector<TLaidCluster> clusters;
};

struct TLaidText {
  std::vector<TLaidLine> lines;
  int32_t ClusterCount() const;
  int32_t LongestLine() const;
};

class TTextLayout {
public:
  virtual ~TTextLayout() = default;
  // Lays UTF-8 text out into lines at most width pixels wide; "\n" starts a
  // new line.
  virtual TLaidText Lay(std::string_view utf8, int32_t width) = 0;
};

// The message window's own layout, a column per character at pitch pixels.
class TFixedPitchLayout : public TTextLayout {
public:
  explicit TFixedPitchLayout(int32_t pitch) : pitch(pitch) {}
  TLaidText Lay(std::string_view utf8, int32_t width) override;

private:
  int32_t pitch;
  TFormattedText grid;
};

// Proportional glyphs from a shaping face; the shaper finds the breaks.
class TProportionalLayout : public TTextLayout {
public:
  TProportionalLayout(platform::TTextShaper& shaper, platform::TShapingFace& face)
      : shaper(shaper), face(face) {}
  TLaidText Lay(std::string_view utf8, int32_t width) override;

private:
  void LayParagraph(std::string_view text, int32_t width, TLaidText& out);

  platform::TTextShaper& shaper;
  platform::TShapingFace& face;
};
