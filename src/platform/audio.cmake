# The audio device: the mixer shared by both devices, the headless device
# (no SDL) and the SDL output device.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SPEEXDSP REQUIRED IMPORTED_TARGET speexdsp)
pkg_check_modules(SDL2_AUDIO REQUIRED IMPORTED_TARGET sdl2)

orv_library(orv_audio_headless
  SOURCES audio/mixer.cpp audio/mixerbuffer.cpp audio/rategroup.cpp audio/headlessaudiodevice.cpp
  SYSTEM_DEPS PkgConfig::SPEEXDSP
)

orv_library(orv_audio_sdl
  SOURCES audio/sdlaudiodevice.cpp
  DEPS orv_audio_headless
  SYSTEM_DEPS PkgConfig::SDL2_AUDIO
)
