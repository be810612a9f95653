#pragma once
// The renderer. This part holds the back buffer, the shared blend tables and
// the image slots, and draws images and fills onto the back buffer; scene
// composition builds on these.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "graphics/blendtables.h"
#include "graphics/cuelist.h"
#include "graphics/fontslots.h"
#include "graphics/imageslots.h"
#include "graphics/scenecomposer.h"
#include "graphics/windowscaler.h"
#include "text/textdrawsink.h"

class VOveruv : public TTextDrawSink {
public:
  using TCue = ::TCue;
  using TFontParameter = ::TFontParameter;

  // Creates a black back buffer of the logical screen size and the slots.
  void Init(int32_t screenWidth, int32_t screenHeight, int32_t imageSlotCount);
  void Release();

  int32_t ScreenWidth() const { return screenWidth; }
  int32_t ScreenHeight() const { return screenHeight; }
  uint32_t* BackBuffer() { return backBuffer.data(); }
  const uint32_t* BackBuffer() const { return backBuffer.data(); }
  const graphics::TBlendTables& Tables() const { return *tables; }
  // The processor feature bits that choose between equivalent blend paths.
  uint32_t ProcessorFeatures() const { return tables->features; }

  TImageSlots& ImageSlots() { return imageSlots; }
  const TImageSlots& ImageSlots() const { return imageSlots; }

  // Image blit of a slot's first image onto the back buffer.
  void DrawImage(int32_t slot, int32_t dx, int32_t dy, int32_t sx, int32_t sy, int32_t width, int32_t height,
                 float opacity, int32_t mode);
  // Rectangle fill of the back buffer; colour is 0x00RRGGBB.
  void FillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float opacity,
                int32_t mode);
  // Copies the whole back buffer into a slot.
  void CopyScreen(int32_t slot, bool alpha);

  // Scene composition, in voveruvscene.cpp. Coordinates given to the add
  // operations are design units, multiplied by the render scale.
  void Init(int32_t screenWidth, int32_t screenHeight, int32_t imageSlotCount, int32_t cueCapacity,
            int32_t fontSlotCount, std::span<const TFontParameter> fontParameters, float renderScale,
            platform::TGlyphRasteriser* rasteriser);
  void SetWindowSize(int32_t width, int32_t height);
  int32_t MaxDirtyRects() const { return composer.CellsDown(); }
  void BeginCueList(bool clear);
  void AddImage(int32_t x, int32_t y, int32_t slot, float opacity, int32_t mode, int32_t revision);
  void AddImage(int32_t x, int32_t y, int32_t slot, int32_t sourceX, int32_t sourceY, int32_t width,
                int32_t height, float opacity, int32_t mode, int32_t revision);
  void AddFill(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour, float opacity,
               int32_t mode);
  // Kind 3 draws the coverage plane, kind 4 (frame) the frame plane.
  void AddText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
               int32_t lineHeight, uint32_t colour, float opacity);
  void AddFrameText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
                    int32_t lineHeight, uint32_t colour, float opacity);
  // Ensures the string in its slot and adds it with its decoration: none,
  // a black shadow 2 units right and down, or a black outline from the
  // slot's frame plane (when the slot was built with one).
  void AddDecoratedText(int32_t x, int32_t y, int32_t fontSlot, std::string_view text, int32_t pitch,
                        int32_t lineHeight, uint32_t colour, int32_t decoration) override;
  GlyphCache* FontCache(int32_t slot) override { return fonts.Cache(slot); }
  // Proportional text: where its fonts come from (null: none), and the
  // family that replaces each language's own (empty: none).
  void SetTextShaper(platform::TTextShaper* shaper) { fonts.Shaped().SetShaper(shaper); }
  // Every item of the last frame is redrawn: its font numbers are gone.
  void SetShapedFamily(std::string family) {
    fonts.Shaped().SetFamily(std::move(family));
    cues.ClearPrevious();
  }
  TShapedFont* ShapedFont(const std::string& language, int32_t pixelHeight) override;
  // Splits the glyphs into items; a shadow or frame goes under them in
  // black, as for the slots' text.
  void AddShapedText(int32_t x, int32_t baseline, const std::string& language, int32_t pixelHeight,
                     std::span<const TLaidGlyph> glyphs, uint32_t colour, int32_t decoration) override;
  void AddLineWipe(int32_t slot, int32_t pattern, int32_t progress);
  void AddRefreshRegion(int32_t x, int32_t y, int32_t width, int32_t height, int32_t revision);
  void AddOpaqueHole(int32_t x, int32_t y, int32_t width, int32_t height);
  void PushCueList() { cues.Push(); }
  void PopCueList() { cues.Pop(); }
  int32_t Compose(platform::TRect& unionRect, platform::TRect* rects, int32_t maxRects);
  void ComposeWithoutOutput();
  void ScaleToWindow(platform::TRect& unionRect, platform::TRect* rects, int32_t maxRects);
  // Empties the slot and forgets every draw item that shows it.
  void ReleaseSlot(int32_t slot);
  // Re-creates a font slot's cache from its parameter; its text is redrawn.
  void RebuildFont(int32_t slot);
  // A font, width or decoration chosen from the menu: every slot's
  // parameter takes it and every slot is rebuilt.
  void ApplyFontSettings(const qelib::TString& fontName, int32_t fontWidth, int32_t fontDecoration);
  // Gives every slot its parameter (in slot order); the slots that change
  // are rebuilt and their text redrawn.
  void ApplyFontParameters(std::span<const TFontParameter> parameters);
  void SetLineWipeDrawer(TLineWipeDrawer drawer) { lineWipe = std::move(drawer); }

  float RenderScale() const { return renderScale; }
  TFontSlots& Fonts() { return fonts; }
  const TCueList& Cues() const { return cues; }
  const TSceneComposer::TStats& ComposeStats() const { return composer.LastStats(); }
  const TWindowScaler& Window() const { return windowScaler; }

private:
  void ReleaseScene();
  bool AddCue(const TCue& cue);

  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
  std::vector<uint32_t> backBuffer;
  const graphics::TBlendTables* tables = &graphics::SharedBlendTables();
  TImageSlots imageSlots;
  float renderScale = 1.0f;
  TCueList cues;
  TFontSlots fonts;
  TSceneComposer composer;
  TWindowScaler windowScaler;
  TLineWipeDrawer lineWipe;
};
