# The movie decoders: FFmpeg for real files, and the synthetic twin that
# headless runs and tests play.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libswresample libavutil)

# FFmpeg is a module loaded when the first movie opens, so that its many
# libraries cost nothing at start-up; it sits beside the program.
add_library(orv_movie_module MODULE movie/ffmpegmovie.cpp)
target_include_directories(orv_movie_module PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(orv_movie_module PRIVATE ${ORV_WARNINGS})
target_link_libraries(orv_movie_module PRIVATE PkgConfig::FFMPEG)
set_target_properties(orv_movie_module PROPERTIES OUTPUT_NAME orvmovie CXX_VISIBILITY_PRESET hidden
                                                  VISIBILITY_INLINES_HIDDEN ON
                                                  LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

orv_library(orv_movie_ffmpeg
  SOURCES movie/movieloader.cpp movie/syntheticmovie.cpp
  SYSTEM_DEPS ${CMAKE_DL_LIBS}
)
target_compile_definitions(orv_movie_ffmpeg PRIVATE ORV_MOVIE_MODULE="$<TARGET_FILE:orv_movie_module>"
                                                    ORV_MOVIE_MODULE_NAME="$<TARGET_FILE_NAME:orv_movie_module>"
                                                    ORV_MOVIE_FOLDER_FROM_PROGRAM="${ORV_PRIVATE_LIBDIR_FROM_BINDIR}")
add_dependencies(orv_movie_ffmpeg orv_movie_module)
