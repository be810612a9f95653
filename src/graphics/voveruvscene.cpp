// The renderer's draw lists and their composition onto the back buffer.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "graphics/voveruv.h"
#include "text/textlayout.h"

namespace {

// Scaled coordinates are kept in 16 bits; anything beyond is off any
// screen this renderer can have.
int16_t ToShort(double v) {
  // NaN is the one value that differs from itself. It must go before the clamp, which would pass
  // it through to an integer conversion with no defined result.
  if (!(v == v)) return 0;
  return int16_t(std::clamp(std::trunc(v), -32768.0, 32767.0));
}

}  // namespace

void VOveruv::Init(int32_t width, int32_t height, int32_t imageSlotCount, int32_t cueCapacity,
                   int32_t fontSlotCount, std::span<const TFontParameter> fontParameters, float scale,
                   platform::TGlyphRasteriser* rasteriser) {
  Init(width, height, imageSlotCount);
  // A scale that is zero, negative, NaN or infinite falls back to 1, so the Add methods can
  // multiply by it unchecked.
  renderScale = scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
  cues.Init(cueCapacity);
  fonts.Init(rasteriser, tables->product.data(), fontSlotCount, fontParameters);
  composer.Init(screenWidth, screenHeight);
  windowScaler.Release();
  // Release has zeroed the remembered sizes, so this call cannot return early. With the window as
  // large as the screen, no buffer is kept and ScaleToWindow changes nothing until SetWindowSize
  // brings another size.
  windowScaler.SetWindowSize(screenWidth, screenHeight, screenWidth, screenHeight);
}

void VOveruv::ReleaseScene() {
  cues.Release();
  fonts.Release();
  composer.Release();
  windowScaler.Release();
}

void VOveruv::SetWindowSize(int32_t width, int32_t height) {
  windowScaler.SetWindowSize(width, height, screenWidth, screenHeight);
}

bool VOveruv::AddCue(const TCue& cue) { return cues.Append(cue); }

void VOveruv::BeginCueList(bool clear) {
  cues.Clear();
  if (!clear) return;
  TCue fill;
  fill.kind = kCueFill;
  // The screen size is already in back buffer pixels, so it is not multiplied by renderScale.
  fill.width = ToShort(screenWidth);
  fill.height = ToShort(screenHeight);
  fill.colour = 0;
  AddCue(fill);
}

// The zero width and height pass the longer overload's test for vanished sizes, so the item is
// queued with size 0.
void VOveruv::AddImage(int32_t x, int32_t y, int32_t slot, float opacity, int32_t mode, int32_t revision) {
  AddImage(x, y, slot, 0, 0, 0, 0, opacity, mode, revision);
}

void VOveruv::AddImage(int32_t x, int32_t y, int32_t slot, int32_t sourceX, int32_t sourceY, int32_t width,
                       int32_t height, float opacity, int32_t mode, int32_t revision) {
  const TImageSet* set = imageSlots.Slot(slot);
  if (!set || set->Empty()) return;
  const double s = renderScale;
  TCue cue;
  cue.kind = kCueImage;
  cue.mode = mode;
  cue.x = ToShort(x * s);
  cue.y = ToShort(y * s);
  cue.sourceX = ToShort(sourceX * s);
  cue.sourceY = ToShort(sourceY * s);
  // Edges are scaled rather than sizes, so adjacent items stay adjacent.
  cue.width = ToShort(std::trunc((double(sourceX) + width) * s) - std::trunc(sourceX * s));
  cue.height = ToShort(std::trunc((double(sourceY) + height) * s) - std::trunc(sourceY * s));
  // A size that only became 0 through scaling is dropped, since a cue of size 0 already stands for
  // a caller that passed 0. At scale 0.5, width 1 from sourceX 0 gives trunc(0.5) - 0 = 0 and
  // queues nothing.
  if ((width != 0 && cue.width == 0) || (height != 0 && cue.height == 0)) return;
  cue.slot = slot;
  cue.opacity = opacity;
  // Only the low 16 bits survive, so revisions 65536 apart look the same.
  cue.revision = int16_t(revision);
  AddCue(cue);
}

void VOveruv::AddFill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float opacity,
                      int32_t mode) {
  const double s = renderScale;
  TCue cue;
  cue.kind = kCueFill;
  cue.mode = mode;
  cue.x = ToShort(x * s);
  cue.y = ToShort(y * s);
  // Width is the distance between truncated edges. At scale 1.5, x 1 and width 1 run from 1 to 3,
  // giving width 2, and a neighbour at x 2 starts exactly at 3.
  cue.width = ToShort(std::trunc((double(x) + width) * s) - std::trunc(x * s));
  cue.height = ToShort(std::trunc((double(y) + height) * s) - std::trunc(y * s));
  cue.colour = colour;
  cue.opacity = opacity;
  AddCue(cue);
}

namespace {

// Shared by AddText and AddFrameText, whose cues differ only in kind. The slot field holds a font
// slot here, not an image slot, and textWidth and textHeight carry the scaled pitch and line
// height.
TCue TextCue(int32_t kind, int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
             int32_t lineHeight, uint32_t colour, float opacity, double scale) {
  TCue cue;
  cue.kind = kind;
  cue.x = ToShort(x * scale);
  cue.y = ToShort(y * scale);
  cue.slot = fontSlot;
  // The string ends at its first zero byte; longer ones keep 255 bytes.
  text = text.substr(0, text.find('\0'));
  const size_t kept = std::min(text.size(), size_t(TCue::kTextCapacity - 1));
  std::memcpy(cue.text, text.data(), kept);
  // This is the length before the cut: a string of 300 bytes copies 255 and records 300.
  cue.textLength = int16_t(std::min<size_t>(text.size(), 32767));
  cue.textWidth = ToShort(pitch * scale);
  cue.textHeight = ToShort(lineHeight * scale);
  cue.colour = colour;
  cue.opacity = opacity;
  return cue;
}

}  // namespace

void VOveruv::AddText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
                      int32_t lineHeight, uint32_t colour, float opacity) {
  if (!fonts.Cache(fontSlot)) return;
  AddCue(TextCue(kCueText, x, y, fontSlot, text, pitch, lineHeight, colour, opacity, renderScale));
}

void VOveruv::AddFrameText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
                           int32_t lineHeight, uint32_t colour, float opacity) {
  if (!fonts.Cache(fontSlot)) return;
  AddCue(TextCue(kCueFrameText, x, y, fontSlot, text, pitch, lineHeight, colour, opacity, renderScale));
}

// Queues the black copy before the coloured text, so that it lies underneath. Offsets are added
// before scaling: at scale 1.5 the shadow of text at x 10 lands at 18, against 15 for the text. If
// the font gives no frame offset, only the plain text is queued.
void VOveruv::AddDecoratedText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
                               int32_t lineHeight, uint32_t colour, int32_t decoration) {
  constexpr int32_t kShadowOffset = 2;
  constexpr uint32_t kBlack = 0x000000;
  fonts.EnsureString(fontSlot, text);
  int32_t dx = 0, dy = 0;
  if (decoration == kDecorationShadow) {
    AddText(x + kShadowOffset, y + kShadowOffset, fontSlot, text, pitch, lineHeight, kBlack, 1.0f);
  } else if (decoration == kDecorationFrame && fonts.FrameOffset(fontSlot, dx, dy)) {
    AddFrameText(x + dx, y + dy, fontSlot, text, pitch, lineHeight, kBlack, 1.0f);
  }
  AddText(x, y, fontSlot, text, pitch, lineHeight, colour, 1.0f);
}

// Looks the height up as given, while AddShapedText multiplies it by renderScale first. At scales
// other than 1, the same height can therefore lead to different fonts.
TShapedFont* VOveruv::ShapedFont(const std::string& language, int32_t pixelHeight) {
  return fonts.Shaped().At(fonts.Shaped().Find(language, pixelHeight));
}

void VOveruv::AddShapedText(int32_t x, int32_t baseline, const std::string& language, int32_t pixelHeight,
                            std::span<const TLaidGlyph> glyphs, uint32_t colour, int32_t decoration) {
  constexpr int32_t kShadowOffset = 2;
  constexpr uint32_t kBlack = 0x000000;
  const double s = renderScale;
  // The height is rounded, not truncated like the coordinates: 15 at scale 1.5 looks for 23.
  const int32_t number = fonts.Shaped().Find(language, int32_t(std::lround(pixelHeight * s)));
  TShapedFont* font = fonts.Shaped().At(number);
  if (!font) return;
  // Black copies under the text: the shadow, or a one-unit outline.
  struct TOffset {
    int32_t x, y;
  };
  std::vector<TOffset> under;
  if (decoration == kDecorationShadow) under = {{kShadowOffset, kShadowOffset}};
  if (decoration == kDecorationFrame) under = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  // A cue holds a limited number of records, so a long run becomes several cues with the same
  // origin. No glyphs means no cues.
  for (size_t first = 0; first < glyphs.size(); first += kShapedRecordsPerItem) {
    const size_t count = std::min(glyphs.size() - first, size_t(kShapedRecordsPerItem));
    std::array<TShapedRecord, kShapedRecordsPerItem> records;
    for (size_t i = 0; i < count; ++i) {
      const TLaidGlyph& g = glyphs[first + i];
      // Glyph positions stay relative to the run's origin, which the cue carries in x and y.
      records[i] = {uint16_t(g.glyph), ToShort(g.x * s), ToShort(g.y * s)};
    }
    font->Ensure({records.data(), count});
    TCue cue;
    cue.kind = kCueShapedText;
    cue.slot = number;
    std::memcpy(cue.text, records.data(), count * sizeof(TShapedRecord));
    // For shaped text the length counts bytes, not glyphs.
    cue.textLength = int16_t(count * sizeof(TShapedRecord));
    // One cue serves all copies, with only position and colour changing. A framed batch queues
    // four black cues, then the coloured one.
    for (const TOffset& offset : under) {
      cue.x = ToShort((x + offset.x) * s);
      cue.y = ToShort((baseline + offset.y) * s);
      cue.colour = kBlack;
      AddCue(cue);
    }
    cue.x = ToShort(x * s);
    cue.y = ToShort(baseline * s);
    cue.colour = colour;
    AddCue(cue);
  }
}

void VOveruv::AddLineWipe(int32_t slot, int32_t pattern, int32_t progress) {
  if (!imageSlots.Slot(slot)) return;
  TCue cue;
  cue.kind = kCueLineWipe;
  cue.slot = slot;
  cue.wipePattern = pattern;
  // Progress is limited to 16 bits but not scaled, as it is not a screen coordinate.
  cue.wipeProgress = ToShort(progress);
  AddCue(cue);
}

void VOveruv::AddRefreshRegion(int32_t x, int32_t y, int32_t width, int32_t height, int32_t revision) {
  const double s = renderScale;
  const int32_t left = ToShort(x * s), top = ToShort(y * s);
  TCue cue;
  cue.kind = kCueRefresh;
  cue.x = int16_t(left);
  cue.y = int16_t(top);
  // The far edges are cut at the screen. With a screen width of 1920 and scale 1.5, x 1270 and
  // width 20 give left 1905 and right 1920 instead of 1935, so width 15. A region wholly past the
  // edge gets size 0.
  const double right = std::min<double>(screenWidth, std::trunc((double(x) + width) * s));
  const double bottom = std::min<double>(screenHeight, std::trunc((double(y) + height) * s));
  cue.width = ToShort(std::max(0.0, right - left));
  cue.height = ToShort(std::max(0.0, bottom - top));
  cue.revision = int16_t(revision);
  AddCue(cue);
}

void VOveruv::AddOpaqueHole(int32_t x, int32_t y, int32_t width, int32_t height) {
  const double s = renderScale;
  TCue cue;
  cue.kind = kCueOpaqueHole;
  cue.x = ToShort(x * s);
  cue.y = ToShort(y * s);
  cue.width = ToShort(std::trunc((double(x) + width) * s) - std::trunc(x * s));
  cue.height = ToShort(std::trunc((double(y) + height) * s) - std::trunc(y * s));
  AddCue(cue);
}

int32_t VOveruv::Compose(platform::TRect& unionRect, platform::TRect* rects, int32_t maxRects) {
  // A renderer set up without the scene still composes what it is given.
  const int32_t across = (screenWidth + TSceneComposer::kCellWidth - 1) / TSceneComposer::kCellWidth;
  // Rounded up, so a partly covered last row still counts as a cell.
  const int32_t down = (screenHeight + TSceneComposer::kCellHeight - 1) / TSceneComposer::kCellHeight;
  if (composer.CellsAcross() != across || composer.CellsDown() != down) {
    composer.Init(screenWidth, screenHeight);
  }
  const TSceneCanvas canvas{backBuffer.data(), screenWidth, screenHeight, tables,
                            &imageSlots,       &fonts,      &lineWipe};
  const int32_t filled =
      composer.Compose(canvas, cues.Previous(), cues.Current(), unionRect, rects, maxRects);
  // Must follow the composition, which reads both the previous and the current list.
  cues.Commit();
  return filled;
}

void VOveruv::ComposeWithoutOutput() {
  platform::TRect unionRect;
  Compose(unionRect, nullptr, 0);
  // The changed rectangles were discarded, so the next composition must not compare itself with
  // this one.
  cues.ClearPrevious();
}

// Call after Compose, with its rectangles. They are overwritten with window coordinates, so
// passing them twice would map them twice. The limit is one rectangle per row of cells.
void VOveruv::ScaleToWindow(platform::TRect& unionRect, platform::TRect* rects, int32_t maxRects) {
  windowScaler.Scale(backBuffer.data(), screenWidth, screenHeight, unionRect, rects,
                     std::min(maxRects, composer.CellsDown()));
}

void VOveruv::ReleaseSlot(int32_t slot) {
  imageSlots.ReleaseSlot(slot);
  if (cues.RemoveImageItems(slot)) cues.ClearPrevious();
}

void VOveruv::RebuildFont(int32_t slot) {
  // Text cues name only the font slot, so they look unchanged when its font is rebuilt and must be
  // marked explicitly.
  if (fonts.Rebuild(slot)) cues.MarkTextForRedraw(slot);
}

void VOveruv::ApplyFontParameters(std::span<const TFontParameter> parameters) {
  // Surplus parameters are ignored, and slots beyond the span keep their fonts.
  const int32_t count = std::min(fonts.Count(), int32_t(parameters.size()));
  for (int32_t slot = 0; slot < count; ++slot) {
    if (fonts.Change(slot, parameters[size_t(slot)])) cues.MarkTextForRedraw(slot);
  }
}

void VOveruv::ApplyFontSettings(const qelib::TString& fontName, int32_t fontWidth, int32_t fontDecoration) {
  for (int32_t slot = 0; slot < fonts.Count(); ++slot) {
    // Edits the slot's stored parameters in place, so RebuildFont has to come after the last
    // assignment.
    TFontParameter& p = *fonts.Parameter(slot);
    p.faceName = fontName;
    p.strikes = StrikesForFontWidth(fontWidth);
    p.decoration = DecorationForSetting(fontDecoration);
    RebuildFont(slot);
  }
}
