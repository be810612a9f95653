/*
 * Chooses a text layout for a language and measures overlay text with it, counting wrapped lines
 * for a page and checking for a single line for a choice row. Width and font height come from the
 * overlay painter's own helpers, so the measure follows what is drawn. Check the layout for null
 * before passing it on by reference.
 */
#include "text/overlayfit.h"

#include <cmath>

#include "platform/fonts/textshaper.h"
#include "text/overlaypainter.h"
#include "text/windowstyle.h"

namespace {

// A proportional layout that owns its face.
class TFaceLayout : public TTextLayout {
public:
  TFaceLayout(platform::TTextShaper& shaper, std::unique_ptr<platform::TShapingFace> face)
      : face(std::move(face)), layout(shaper, *this->face) {}
  TLaidText Lay(std::string_view utf8, int32_t width) override { return layout.Lay(utf8, width); }

private:
  // Declared before layout because members are built in this order and destroyed in reverse, so
  // the face outlives the layout that refers to it.
  std::unique_ptr<platform::TShapingFace> face;
  TProportionalLayout layout;
};

}  // namespace

std::unique_ptr<TTextLayout> LayoutForLanguage(platform::TTextShaper& shaper, const std::string& language,
                                               const std::string& family, const TWindowStyle& style,
                                               float scale) {
  // An empty language counts as Japanese here. A pitch of 13 at scale 1.5 gives 19.5, rounded to
  // 20.
  if (IsJapanese(language))
    return std::make_unique<TFixedPitchLayout>(int32_t(std::lround(style.pitch * scale)));
  std::unique_ptr<platform::TShapingFace> face =
      shaper.OpenFace(language, family, OverlayFontHeight(style, scale));
  if (!face) return nullptr;
  return std::make_unique<TFaceLayout>(shaper, std::move(face));
}

TOverlayFit FitOverlay(TTextLayout& layout, const TTextOverlay& overlay, const TWindowStyle& style) {
  return {int32_t(layout.Lay(overlay.body, OverlayWidth(style)).lines.size()), style.lines};
}

bool RowFits(TTextLayout& layout, std::string_view row, int32_t width) {
  const TLaidText laid = layout.Lay(row, width);
  // The width is tested as well because a line count of one does not show whether that line is too
  // wide.
  return laid.lines.size() <= 1 && laid.LongestLine() <= width;
}
