// Shaping with HarfBuzz over FreeType, faces found through fontconfig by
// language or taken from one file, and Unicode line and grapheme breaks from
// ICU.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>

#include <algorithm>
#include <utility>

#include "platform/fonts/fontmatch.h"
#include "platform/fonts/textshaper.h"

namespace platform {
namespace {

// Joins one sized FT_Face with a HarfBuzz font built on it: Shape turns text into glyph numbers
// and Render draws those numbers from the same face. The buffer is reused between Shape calls, so
// two calls on one face must not overlap.
class THarfBuzzFace : public TShapingFace {
public:
  THarfBuzzFace(FT_Face face, std::string file, const std::string& language)
      : face(face),
        font(hb_ft_font_create_referenced(face)),
        buffer(hb_buffer_create()),
        language(hb_language_from_string(language.c_str(), -1)),
        file(std::move(file)) {
    FT_Done_Face(face);  // the HarfBuzz font holds its own reference
  }
  ~THarfBuzzFace() override {
    hb_buffer_destroy(buffer);
    // Drops the remaining reference to the FT_Face, which closes it. The FreeType library must
    // still be open at this point.
    hb_font_destroy(font);
  }
  THarfBuzzFace(const THarfBuzzFace&) = delete;
  THarfBuzzFace& operator=(const THarfBuzzFace&) = delete;

  std::vector<TShapedGlyph> Shape(std::string_view utf8) override {
    hb_buffer_clear_contents(buffer);
    hb_buffer_add_utf8(buffer, utf8.data(), int(utf8.size()), 0, int(utf8.size()));
    // Clearing the buffer also forgets direction, language and script, so they are set again for
    // each text. The guess after these lines fills in what is still unset, such as the script, and
    // must therefore come last.
    hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
    hb_buffer_set_language(buffer, language);
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned int count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    std::vector<TShapedGlyph> glyphs(count);
    for (unsigned int i = 0; i < count; ++i) {
      // After shaping, codepoint holds a glyph number and no longer a character. Clusters are byte
      // offsets because the text was added as UTF-8: in a two-byte é followed by a, the second
      // letter has cluster 2. Positions stay in 1/64 pixel.
      glyphs[i] = {info[i].codepoint, info[i].cluster, position[i].x_advance, position[i].x_offset,
                   position[i].y_offset};
    }
    return glyphs;
  }

  bool Render(uint32_t glyph, TGlyphCoverage& out) override {
    out = TGlyphCoverage{};
    // Takes a glyph number from Shape, so the range is tested and no character lookup is made. A
    // font with 100 glyphs accepts 0 to 99.
    if (glyph >= uint32_t(face->num_glyphs)) return false;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return true;  // nothing drawable
    out.width = int32_t(bitmap.width);
    out.height = int32_t(bitmap.rows);
    out.coverage.resize(size_t(out.width) * size_t(out.height));
    for (int32_t y = 0; y < out.height; ++y) {
      const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
      // Copied row by row because pitch may exceed the width; the coverage has no padding between
      // rows.
      std::copy(row, row + out.width, out.coverage.begin() + ptrdiff_t(y) * out.width);
    }
    return true;
  }

  // The size metrics are in 1/64 pixel and are rounded down: 1000 gives 15.
  int32_t Ascent() const override { return int32_t(face->size->metrics.ascender >> 6); }
  int32_t LineSpacing() const override { return int32_t(face->size->metrics.height >> 6); }
  std::string File() const override { return file; }

private:
  // Not a reference of its own: the face lives as long as font does.
  FT_Face face;
  hb_font_t* font;
  hb_buffer_t* buffer;
  hb_language_t language;
  std::string file;
};

// The break iterators are made once: building one reads ICU's rules.
class TBreakIterators {
public:
  TBreakIterators() {
    UErrorCode status = U_ZERO_ERROR;
    lines = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    // ICU calls do nothing when handed a failed status, so without this reset a failed line
    // iterator would prevent the character iterator from opening too. An iterator that fails to
    // open stays null, and Walk skips it.
    status = U_ZERO_ERROR;
    characters = ubrk_open(UBRK_CHARACTER, "", nullptr, 0, &status);
  }
  ~TBreakIterators() {
    if (lines) ubrk_close(lines);
    if (characters) ubrk_close(characters);
  }
  TBreakIterators(const TBreakIterators&) = delete;
  TBreakIterators& operator=(const TBreakIterators&) = delete;

  std::vector<size_t> LineBreaks(std::string_view utf8) { return Boundaries(lines, utf8); }
  std::vector<size_t> GraphemeEnds(std::string_view utf8) { return Boundaries(characters, utf8); }

private:
  // Every boundary after the first, as a byte offset; the end of the text
  // is always the last.
  static std::vector<size_t> Boundaries(UBreakIterator* iterator, std::string_view utf8) {
    std::vector<size_t> found;
    Walk(iterator, utf8, found);
    // Keeps the promise about the last offset when Walk finds nothing: an empty text gives just 0,
    // and a missing iterator gives just the text's length. Line breaks for "ab cd" are 3 and 5.
    if (found.empty() || found.back() != utf8.size()) found.push_back(utf8.size());
    return found;
  }

  static void Walk(UBreakIterator* iterator, std::string_view utf8, std::vector<size_t>& found) {
    if (!iterator || utf8.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    UText text = UTEXT_INITIALIZER;
    utext_openUTF8(&text, utf8.data(), int64_t(utf8.size()), &status);
    ubrk_setUText(iterator, &text, &status);
    if (U_SUCCESS(status)) {
      // Positions in a UTF-8 UText are byte offsets. The iterator starts at 0, so the first step
      // already gives the boundary after it.
      for (int32_t at = ubrk_next(iterator); at != UBRK_DONE; at = ubrk_next(iterator))
        found.push_back(size_t(at));
    }
    // The iterator keeps a reference to the bytes: it is pointed at an
    // empty text before they go.
    UErrorCode reset = U_ZERO_ERROR;
    UText empty = UTEXT_INITIALIZER;
    utext_openUTF8(&empty, "", 0, &reset);
    // The separate status lets this step run even if the walk above failed. The iterator holds its
    // own shallow clone of the UText, so both local ones can be closed afterwards.
    ubrk_setUText(iterator, &empty, &reset);
    utext_close(&empty);
    utext_close(&text);
  }

  UBreakIterator* lines = nullptr;
  UBreakIterator* characters = nullptr;
};

// The shaper of both kinds: they differ only in where a face's file comes
// from.
class TShaper : public TTextShaper {
public:
  // An empty pinnedFile makes OpenFace ask fontconfig.
  explicit TShaper(std::string pinnedFile = {}) : pinned(std::move(pinnedFile)) {
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
  }
  ~TShaper() override {
    if (library) FT_Done_FreeType(library);
  }
  TShaper(const TShaper&) = delete;
  TShaper& operator=(const TShaper&) = delete;

  bool Ready() const { return library != nullptr; }

  std::unique_ptr<TShapingFace> OpenFace(const std::string& language, const std::string& family,
                                         int32_t pixelHeight) override {
    if (!library) return nullptr;
    // A pinned file skips the matching and uses face 0; the language then affects shaping alone.
    std::string file = pinned;
    int index = 0;
    if (file.empty() && !MatchFontconfig(language, family, file, index)) return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
    // The size has to be set before THarfBuzzFace is built, because the HarfBuzz font takes its
    // scale from the face when it is created.
    if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, pixelHeight))) != 0) {
      FT_Done_Face(face);
      return nullptr;
    }
    return std::make_unique<THarfBuzzFace>(face, file, language);
  }

  std::vector<size_t> LineBreaks(std::string_view utf8) override { return breaks.LineBreaks(utf8); }
  std::vector<size_t> GraphemeEnds(std::string_view utf8) override { return breaks.GraphemeEnds(utf8); }

private:
  static bool MatchFontconfig(const std::string& language, const std::string& family, std::string& file,
                              int& index) {
    // The first call loads the configuration; once loaded, further calls return at once.
    if (!FcInit()) return false;
    FcPattern* pattern = FcPatternCreate();
    // An empty language or family is left out of the pattern, so that it does not take part in the
    // match as a name.
    if (!language.empty()) {
      FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>(language.c_str()));
    }
    if (!family.empty()) {
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    }
    return MatchFontFile(pattern, file, index);
  }

  FT_Library library = nullptr;
  std::string pinned;
  TBreakIterators breaks;
};

}  // namespace

std::unique_ptr<TTextShaper> CreateTextShaper() { return std::make_unique<TShaper>(); }

std::unique_ptr<TTextShaper> CreateFileShaper(const std::filesystem::path& file) {
  auto shaper = std::make_unique<TShaper>(file.string());
  // Opens a trial face at 16 pixels and drops it, so that an unusable file is noticed here and not
  // at the first text drawn.
  if (!shaper->Ready() || !shaper->OpenFace("", "", 16)) return nullptr;
  return shaper;
}

}  // namespace platform
