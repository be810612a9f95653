# The glyph rasteriser: FreeType renders, fontconfig finds the faces.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FT_FREETYPE REQUIRED IMPORTED_TARGET GLOBAL freetype2)
pkg_check_modules(FT_FONTCONFIG REQUIRED IMPORTED_TARGET GLOBAL fontconfig)

orv_library(orv_platform_fonts
  SOURCES fonts/freetyperasteriser.cpp
  SYSTEM_DEPS PkgConfig::FT_FREETYPE PkgConfig::FT_FONTCONFIG
)
