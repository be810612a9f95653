// Glyphs through FreeType, faces found through fontconfig or taken from one
// font file.
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <set>
#include <tuple>
#include <utility>

#include "platform/fonts/fontmatch.h"
#include "platform/fonts/glyphrasteriser.h"

namespace platform {
namespace {

// Replaces an empty family name in OpenFace, so both ways of asking share one entry in matches.
constexpr const char* kDefaultFamily = "MS Gothic";
const FcChar8* const kJapanese = reinterpret_cast<const FcChar8*>("ja");

// Owns its FT_Face. FT_Done_FreeType also frees the faces still open in its library, so a face
// destroyed after its rasteriser would be released twice.
class TFreeTypeFace : public TGlyphFace {
public:
  explicit TFreeTypeFace(FT_Face face) : face(face) {}
  ~TFreeTypeFace() override { FT_Done_Face(face); }
  TFreeTypeFace(const TFreeTypeFace&) = delete;
  TFreeTypeFace& operator=(const TFreeTypeFace&) = delete;

  bool Render(char32_t character, TGlyphImage& out) override {
    out = TGlyphImage{};
    const FT_UInt index = FT_Get_Char_Index(face, FT_ULong(character));
    // Glyph 0 is the font's missing-glyph shape; the character is reported as absent instead of
    // being drawn as a box.
    if (index == 0) return false;
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return false;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // FreeType gives the advance in 1/64 pixel and the shift rounds down: 640 and 650 both become
    // 10.
    out.advance = int32_t(slot->advance.x >> 6);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // The metrics are already filled in by now, so the caller still gets the pen movement of a
    // glyph without a picture.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return true;  // nothing drawable
    out.width = int32_t(bitmap.width);
    out.height = int32_t(bitmap.rows);
    out.bits.assign(size_t(out.width) * size_t(out.height), 0);
    for (int32_t y = 0; y < out.height; ++y) {
      // Rows lie pitch bytes apart, which is not the width: ten pixels need two bytes, and there
      // may be padding after them.
      const unsigned char* row = bitmap.buffer + ptrdiff_t(y) * bitmap.pitch;
      uint8_t* dst = &out.bits[size_t(y) * size_t(out.width)];
      // Eight pixels share a byte, the leftmost in the highest bit. For x = 10 that is row[1]
      // shifted right by 5.
      for (int32_t x = 0; x < out.width; ++x) dst[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
    return true;
  }

private:
  FT_Face face;
};

// The face at index in the file, at emHeight pixels; null when it does not
// open.
std::unique_ptr<TGlyphFace> OpenFreeTypeFace(FT_Library library, const std::string& file, int index,
                                             int32_t emHeight) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), index, &face) != 0) return nullptr;
  // Width 0 means the same as the height. The height is raised to at least 1, because a negative
  // one would turn into a huge unsigned size.
  if (FT_Set_Pixel_Sizes(face, 0, FT_UInt(std::max(1, emHeight))) != 0) {
    // No TFreeTypeFace owns the face yet, so this path has to close it.
    FT_Done_Face(face);
    return nullptr;
  }
  return std::make_unique<TFreeTypeFace>(face);
}

// Finds a family's file through fontconfig, then opens it with a FreeType library of its own. File
// matches are remembered but faces are not: each successful OpenFace gives the caller a new face.
class TFreeTypeRasteriser : public TGlyphRasteriser {
public:
  TFreeTypeRasteriser() {
    // A constructor cannot return a failure, so a null library records it; OpenFace and the
    // destructor both test for that.
    if (FT_Init_FreeType(&library) != 0) library = nullptr;
    // Fontconfig's configuration for the whole process, read once however
    // many rasterisers and menus look fonts up.
    fontconfigReady = FcInit();
  }
  ~TFreeTypeRasteriser() override {
    if (library) FT_Done_FreeType(library);
  }
  TFreeTypeRasteriser(const TFreeTypeRasteriser&) = delete;
  TFreeTypeRasteriser& operator=(const TFreeTypeRasteriser&) = delete;

  std::unique_ptr<TGlyphFace> OpenFace(const std::string& family, int32_t emHeight) override {
    if (!library || !fontconfigReady) return nullptr;
    std::string file;
    int index = 0;
    if (!Match(family.empty() ? kDefaultFamily : family, file, index)) return nullptr;
    return OpenFreeTypeFace(library, file, index, emHeight);
  }

  std::vector<std::string> JapaneseFamilies() override {
    // The set gives the sorted order and drops repeats when several fonts share a family name.
    std::set<std::string> names;
    if (!fontconfigReady) return {};
    FcPattern* pattern = JapanesePattern();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
      // A font may carry its family in several languages; the first one is
      // the name fontconfig matches on.
      FcChar8* family = nullptr;
      if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) != FcResultMatch) continue;
      const std::string name = reinterpret_cast<const char*>(family);
      if (!name.empty() && name[0] != '@') names.insert(name);
    }
    if (fonts) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return {names.begin(), names.end()};
  }

private:
  // Serves two uses: FcFontList treats the language as a filter, while FcFontMatch merely weighs
  // it against the family, so a match may still lack Japanese. The caller owns the pattern.
  static FcPattern* JapanesePattern() {
    FcPattern* pattern = FcPatternCreate();
    FcLangSet* languages = FcLangSetCreate();
    FcLangSetAdd(languages, kJapanese);
    FcPatternAddLangSet(pattern, FC_LANG, languages);
    // The pattern keeps its own copy of the language set.
    FcLangSetDestroy(languages);
    return pattern;
  }

  // The text's font slots mostly ask for one family: each is matched once.
  bool Match(const std::string& family, std::string& file, int& index) {
    if (const auto known = matches.find(family); known != matches.end()) {
      std::tie(file, index) = known->second;
      return true;
    }
    if (!MatchFontconfig(family, file, index)) return false;
    // Stored under the name asked for, not the name of the font found. Failures are not stored, so
    // the next request for that family asks fontconfig again.
    matches.emplace(family, std::pair(file, index));
    return true;
  }

  bool MatchFontconfig(const std::string& family, std::string& file, int& index) {
    FcPattern* pattern = JapanesePattern();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // The pattern is not released here because MatchFontFile destroys it, whether or not it finds
    // a file.
    return MatchFontFile(pattern, file, index);
  }

  FT_Library library = nullptr;
  bool fontconfigReady = false;
  std::map<std::string, std::pair<std::string, int>> matches;
};

// Every face comes from the first face of one file, whatever family is asked
// for; that face's family is the only one listed.
class TFileRasteriser : public TGlyphRasteriser {
public:
  // Takes over an initialised library; the destructor closes it without a null test.
  TFileRasteriser(FT_Library library, std::string file, std::string family)
      : library(library), file(std::move(file)), family(std::move(family)) {}
  ~TFileRasteriser() override { FT_Done_FreeType(library); }
  TFileRasteriser(const TFileRasteriser&) = delete;
  TFileRasteriser& operator=(const TFileRasteriser&) = delete;

  std::unique_ptr<TGlyphFace> OpenFace(const std::string&, int32_t emHeight) override {
    return OpenFreeTypeFace(library, file, 0, emHeight);
  }
  std::vector<std::string> JapaneseFamilies() override { return {family}; }

private:
  FT_Library library;
  std::string file;
  std::string family;
};

}  // namespace

std::unique_ptr<TGlyphRasteriser> CreateFreeTypeRasteriser() {
  return std::make_unique<TFreeTypeRasteriser>();
}

// Opens the file once to prove that it is a font and to read its family, then closes that face.
// OpenFace opens the file again for each size asked for. The library stays open and passes to the
// rasteriser.
std::unique_ptr<TGlyphRasteriser> CreateFileRasteriser(const std::filesystem::path& file) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
    FT_Done_FreeType(library);
    return nullptr;
  }
  // The name belongs to the face and may be null, so it is copied before the face is closed.
  const std::string family = face->family_name ? face->family_name : "";
  FT_Done_Face(face);
  return std::make_unique<TFileRasteriser>(library, file.string(), family);
}

}  // namespace platform
