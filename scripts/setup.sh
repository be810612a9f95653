#!/bin/sh
# Installs every Debian package the project needs. Idempotent: the package
# lists are refreshed only when something is missing.
set -eu

PACKAGES="
build-essential cmake ninja-build ccache pkg-config clang clang-format
libsdl2-dev libimgui-dev libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
fonts-dejavu-core libharfbuzz-dev libicu-dev
zlib1g-dev libjpeg62-turbo-dev libpng-dev libogg-dev libvorbis-dev
libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
libx11-dev libxft-dev libxcb1-dev fonts-wqy-microhei libflac-dev xvfb xauth libgtest-dev libgmock-dev libbenchmark-dev
libspeexdsp-dev libpixman-1-dev strace libwebsockets-dev python3-websockets
libspeechd-dev
xdotool x11-apps x11-utils openbox wmctrl weston libdecor-0-plugin-1-cairo
ffmpeg imagemagick sox
gettext libgettextpo-dev
scdoc dpkg-dev desktop-file-utils appstream man-db bash-completion
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  echo "setup: installing$missing"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
fi
