#include "platform/sdl/uifont.h"

#include <fontconfig/fontconfig.h>
#include <imgui_impl_sdlrenderer.h>

#include <climits>

#include "platform/posix/largeblocks.h"
#include "platform/sdl/sdlcontext.h"

namespace platform {

namespace {

constexpr ImWchar kFirstPrintable = 0x20, kLastPrintable = 0x7E;
// ImGui's atlas holds characters of the basic plane only.
constexpr char32_t kLastAtlasCharacter = 0xFFFF;

// Decodes UTF-8, passing each character to add; malformed bytes are skipped.
template <class Add>
void ForEachCharacter(std::string_view text, Add&& add) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) {
      ++i;
      continue;
    }
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    add(c);
    i += length;
  }
}

}  // namespace

void TUiFont::Open(float pixelSize, float scale) {
  size = pixelSize;
  deviceScale = scale;
  path = FindJapaneseUiFont();
  for (ImWchar c = kFirstPrintable; c <= kLastPrintable; ++c) characters.insert(c);
  stale = true;
}

void TUiFont::SetScale(float scale) {
  deviceScale = scale;
  stale = true;
}

void TUiFont::Use(std::string_view utf8) {
  ForEachCharacter(utf8, [&](char32_t c) {
    if (c < kFirstPrintable || c > kLastAtlasCharacter) return;
    stale = characters.insert(static_cast<ImWchar>(c)).second || stale;
  });
}

void TUiFont::Refresh() {
  if (!stale) return;
  stale = false;
  ranges.clear();
  for (ImWchar c : characters) {
    if (!ranges.empty() && ranges.back() + 1 == c) {
      ranges.back() = c;
    } else {
      ranges.push_back(c);
      ranges.push_back(c);
    }
  }
  ranges.push_back(0);
  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  atlas.Clear();
  // The atlas owns the font's bytes and frees them through ImGui's
  // allocator, which the display set to the large-block functions.
  size_t bytes = 0;
  void* font = path.empty() ? nullptr : LargeBlockMapFile(path, bytes);
  if (font != nullptr && bytes <= size_t(INT_MAX)) {
    atlas.AddFontFromMemoryTTF(font, int(bytes), size * deviceScale, nullptr, ranges.Data);
  } else {
    LargeBlockFree(font);
    ImFontConfig config;
    config.SizePixels = size * deviceScale;
    atlas.AddFontDefault(&config);
  }
  // Laid out in window units, drawn at the device's scale: sharp glyphs on a
  // hi-DPI screen at the menu bar's usual size.
  ImGui::GetIO().FontGlobalScale = 1.0f / deviceScale;
  // The renderer's next frame makes the texture of the new atlas.
  ImGui_ImplSDLRenderer_DestroyFontsTexture();
}

std::string FindJapaneseUiFont() {
  std::string path;
  // The process's one configuration, which the glyph rasteriser shares:
  // fontconfig reads its files and caches once.
  if (!FcInit()) return path;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("MS Gothic:lang=ja"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
    FcChar8* file = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) path = reinterpret_cast<char*>(file);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return path;
}

std::string MenuLabel(const std::string& text, std::string* shortcut) {
  std::string label;
  const size_t tab = text.find('\t');
  for (size_t i = 0; i < std::min(tab, text.size()); ++i) {
    if (text[i] != '&') label += text[i];
  }
  if (shortcut) *shortcut = tab == std::string::npos ? std::string() : text.substr(tab + 1);
  return label;
}

}  // namespace platform
