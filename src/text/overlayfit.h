#pragma once
// Whether a translated text fits where the game shows it: a page's body in
// its message window (lines needed against lines the window has) and a
// choice row in its width, laid out with the font the player would see.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "text/textlayout.h"
#include "text/textoverlay.h"

namespace platform {
class TTextShaper;
}
struct TWindowStyle;

struct TOverlayFit {
  int32_t linesNeeded = 0;
  int32_t linesAvailable = 0;
  bool Fits() const { return linesNeeded <= linesAvailable; }
};

// The layout of a language's text in a window style: the window's fixed
// pitch for Japanese, else proportional glyphs of the language's font (the
// family when not empty) at the size the window draws them. Null when no
// font opens.
std::unique_ptr<TTextLayout> LayoutForLanguage(platform::TTextShaper& shaper, const std::string& language,
                                               const std::string& family, const TWindowStyle& style,
                                               float scale = 1.0f);

TOverlayFit FitOverlay(TTextLayout& layout, const TTextOverlay& overlay, const TWindowStyle& style);
// True when the row takes one line of at most width pixels.
bool RowFits(TTextLayout& layout, std::string_view row, int32_t width);
