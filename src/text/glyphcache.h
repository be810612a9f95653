#pragma once
// The glyph cache of one font slot. Characters are rendered once, at four
// times the cell size, reduced to 8-bit coverage cells and kept until the
// cache is full; then the whole cache is forgotten at once, which is cheaper
// than evicting single glyphs. Drawing blends cached cells with a colour and
// an opacity through the product table, without a multiplication per pixel.
// A few characters can be replaced by pictures (custom glyphs); these
// survive flushes and rebuilds. Main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/fonts/glyphrasteriser.h"
#include "qelib/tstring.h"
#include "text/glyphraster.h"

// A picture for a custom glyph: B, G, R, A bytes per pixel with straight
// coverage, rows top to bottom.
struct TGlyphPicture {
  int32_t width = 0;
  int32_t height = 0;
  const uint32_t* pixels = nullptr;
};

// Left and top inclusive, right and bottom exclusive.
struct TGlyphRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool Empty() const { return left >= right || top >= bottom; }
};

// 32-bit B, G, R, X pixels; pitch in pixels.
struct TGlyphTarget {
  uint32_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;
};

class GlyphCache {
public:
  static constexpr int32_t kCustomCapacity = 256;
  static constexpr float kBaselineFactor = 0.9f;
  // Limits that keep the planes and the code map's 16-bit entries sane
  // whatever the caller asks for.
  static constexpr int32_t kMaxCellSize = 256;
  static constexpr int32_t kMaxStrikes = 64;
  static constexpr int32_t kMaxCells = 0xFFFF;

  GlyphCache() = default;
  ~GlyphCache();
  GlyphCache(const GlyphCache&) = delete;
  GlyphCache& operator=(const GlyphCache&) = delete;
  GlyphCache(GlyphCache&&) noexcept;
  GlyphCache& operator=(GlyphCache&&) noexcept;

  // Builds the cache, releasing any previous one. product is the table
  // T[a][b] = floor(a * b / 255) at [a * 256 + b]; it and the rasteriser must
  // outlive the cache. Without a rasteriser every glyph is blank.
  void Create(platform::TGlyphRasteriser* rasteriser, const uint8_t* product, int32_t w, int32_t h,
              int32_t strikes, int32_t decoration, int32_t capacity,
              const std::optional<qelib::TString>& faceName, int32_t customCapacity = kCustomCapacity);
  void Release();

  // Caches the first character of bytes unless it is cached already.
  void EnsureGlyph(std::string_view bytes);
  // Caches every character up to the end or the first zero byte.
  void EnsureString(std::string_view text);
  // Makes the character draw as the picture from its next caching on.
  void RegisterCustomGlyph(std::string_view code, const TGlyphPicture& picture);
  // Re-creates the cache with new font settings at the same cell size;
  // custom glyphs and every cached character are kept.
  void Rebuild(int32_t strikes, int32_t decoration, int32_t capacity,
               const std::optional<qelib::TString>& faceName);

  // With the frame decoration: true and the offset (-r, -r) at which the
  // frame plane lines up with the text.
  bool FrameOffset(int32_t& dx, int32_t& dy) const;
  void CellSize(int32_t& w, int32_t& h) const;
  // The layout box of a string; with framePlane r is added to each side
  // once.
  void Measure(std::string_view text, int32_t pitch, int32_t lineHeight, bool framePlane, int32_t& width,
               int32_t& height) const;
  // The exact box DrawString at (x, y) can ink; empty for an empty string.
  // With fromByte, only the characters that end after that byte count: what
  // appending to a string of fromByte bytes adds (a lead byte left alone at
  // its end counts again, since the appended byte completes it).
  TGlyphRect Extent(std::string_view text, int32_t x, int32_t y, int32_t pitch, int32_t lineHeight,
                    bool framePlane, size_t fromByte = 0) const;
  // Blends the cached cells of the string into the target, inside clip.
  // colour is 0x00RRGGBB; characters that were never ensured are skipped.
  void DrawString(const TGlyphTarget& target, const TGlyphRect& clip, int32_t x, int32_t y,
                  std::string_view text, uint32_t colour, float opacity, int32_t pitch, int32_t lineHeight,
                  bool framePlane) const;

  // What tests and tools may look at.
  bool Created() const { return !codeMap.empty(); }
  int32_t Capacity() const { return capacity; }
  int32_t Used() const { return used; }
  int32_t Radius() const { return radius; }
  int32_t Decoration() const { return decoration; }
  int32_t CustomCount() const { return customCount; }
  // Code map entry of a character index; 0 outside the map.
  uint16_t MapEntry(int32_t index) const;
  // The coverage (or frame) cell a map entry points at; null for 0.
  const uint8_t* Cell(uint16_t entry, bool framePlane) const;
  // Number of characters rasterised since Create.
  int64_t RenderCount() const { return renderCount; }

private:
  // The rows of a cell that hold any coverage: drawing skips the others.
  struct TInkRows {
    uint16_t top = 0, bottom = 0;
  };
  // Finds the inked rows of both planes of a cell after it was written.
  void NoteInk(uint16_t entry);
  TInkRows InkOf(uint16_t entry, bool framePlane) const;
  void Rasterise(int32_t index, int32_t slot);
  void Flush();
  void MakeCustomFrame(int32_t i);

  platform::TGlyphRasteriser* rasteriser = nullptr;
  std::unique_ptr<platform::TGlyphFace> face;
  const uint8_t* product = nullptr;
  std::optional<qelib::TString> faceName;
  float baselineFactor = kBaselineFactor;
  int32_t radius = 0;
  int32_t capacity = 0;
  int32_t w = 0, h = 0;
  int32_t frameWidth = 0, frameHeight = 0;
  int32_t strikes = 0;
  int32_t decoration = 0;
  int32_t used = 0;
  int32_t customCapacity = 0;
  int32_t customCount = 0;
  std::vector<uint16_t> codeMap;
  // The planes of the cache's cells, cached characters and custom pictures
  // alike, come zeroed from the system, which hands out their pages when
  // they are first written: a cache sized for thousands of glyphs costs
  // nothing at start-up for the cells not used.
  struct TFreePlane {
    void operator()(uint8_t* plane) const;
  };
  using TPlane = std::unique_ptr<uint8_t[], TFreePlane>;
  static TPlane ZeroPlane(size_t bytes);
  TPlane coverage;
  TPlane frame;
  TPlane customCoverage;
  TPlane customFrame;
  std::vector<uint16_t> customList;
  glyphs::TCanvas scratch;
  // By map entry, for the coverage plane and the frame plane.
  std::vector<TInkRows> coverageInk, frameInk;
  int64_t renderCount = 0;
};
