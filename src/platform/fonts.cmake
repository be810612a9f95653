# The glyph rasteriser: FreeType renders, fontconfig finds the faces.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FT_FREETYPE REQUIRED IMPORTED_TARGET GLOBAL freetype2)
pkg_check_modules(FT_FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)
# Proportional text: HarfBuzz shapes, ICU finds line and character breaks.
pkg_check_modules(FT_HARFBUZZ REQUIRED IMPORTED_TARGET GLOBAL harfbuzz)
pkg_check_modules(FT_ICU REQUIRED IMPORTED_TARGET GLOBAL icu-uc)

orv_library(orv_platform_fonts
  SOURCES fonts/fontmatch.cpp fonts/freetyperasteriser.cpp fonts/harfbuzzshaper.cpp
  SYSTEM_DEPS PkgConfig::FT_FREETYPE PkgConfig::FT_FONTCONFIG PkgConfig::FT_HARFBUZZ PkgConfig::FT_ICU
)
