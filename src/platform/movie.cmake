# The movie decoders: FFmpeg for real files, and the synthetic twin that
# headless runs and tests play.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)

orv_library(orv_movie_ffmpeg
  SOURCES movie/ffmpegmovie.cpp movie/syntheticmovie.cpp
  SYSTEM_DEPS PkgConfig::FFMPEG
)
