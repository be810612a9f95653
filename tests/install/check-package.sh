#!/bin/sh
# Builds the Debian package from a build folder, unpacks it into a scratch
# root (not where it was built, so nothing is found through the build folder)
# and checks what an installation holds:
# the program plays the installed demo headless, each tool answers --help and
# --version, the libraries are found through the program's own RUNPATH, the
# desktop entry and AppStream metadata validate, every manual page formats
# without warnings, and bash completes each command.
# Usage: check-package.sh BUILD_DIR [CPACK]
set -eu
build=$(cd "$1" && pwd)
cpack=${2:-cpack}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "check-package: $*" >&2
  failures=$((failures + 1))
}

# The package, with its dependencies computed from the binaries.
(cd "$build" && "$cpack" -G DEB -B "$scratch/package" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack failed"; exit 1; }
deb=$(ls "$scratch"/package/orv_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libsdl2 libfreetype libfontconfig libavcodec libx11 fonts-ipafont-gothic; do
  case $depends in *"$library"*) ;; *) fail "Depends lacks $library: $depends" ;; esac
done

root=$scratch/root
dpkg-deb -x "$deb" "$root"
usr=$root/usr
man=$usr/share/man

# Only the program and its tools are in bin/; each has a manual page and a
# completion, and answers --help and --version.
for program in "$usr"/bin/*; do
  name=$(basename "$program")
  "$program" --help >"$scratch/help" 2>&1 || fail "$name --help failed"
  grep -q "usage" "$scratch/help" || fail "$name --help prints no usage"
  "$program" --version | grep -q "^$name.* [0-9]*\.[0-9]*\.[0-9]*$" || fail "$name --version"
  ls "$man"/man*/"$name".[16].gz >/dev/null 2>&1 || fail "$name has no manual page"
  bash -c '. /usr/share/bash-completion/bash_completion && . "$1" && complete -p "$2"' - \
    "$usr/share/bash-completion/completions/$name" "$name" >/dev/null 2>&1 || fail "$name has no completion"
done
[ -x "$usr/bin/orv" ] || fail "no bin/orv"

# The program loads its libraries from the installation, not the build.
readelf -d "$usr/bin/orv" | grep -q 'RUNPATH.*\[\$ORIGIN/../lib/orv\]' ||
  fail "bin/orv's RUNPATH: $(readelf -d "$usr/bin/orv" | grep PATH)"
for library in libquartzwind.so liborvmovie.so; do
  [ -f "$usr/lib/orv/$library" ] || fail "lib/orv/$library missing"
done
loaded=$(ldd "$usr/bin/orv" | sed -n 's/.*libquartzwind.so => \(.*\) (0x.*/\1/p')
[ "$(realpath "$loaded")" = "$(realpath "$usr/lib/orv/libquartzwind.so")" ] ||
  fail "bin/orv loads libquartzwind.so from '$loaded', not from the installation"

# The installed program plays the installed demo, found from its own folder:
# a click through the title, then a page of the story.
export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
  SDL_AUDIODRIVER=dummy
printf '1 move 100 670\n1 click 100 670\n3 click 100 670\n' >"$scratch/input"
if "$usr/bin/orv" --headless --frames 40 --input "$scratch/input" --dump 39:"$scratch/dump" \
     --shot 39:"$scratch/shot.png" >"$scratch/run.log" 2>&1; then
  grep -q "^active=1" "$scratch/dump" || fail "the demo is not running after 40 frames"
  grep -q "^  \[0\] start " "$scratch/dump" && grep -q "^window 0 .* revealed=[1-9]" "$scratch/dump" ||
    fail "the demo's story shows no page: $(cat "$scratch/dump")"
  [ -s "$scratch/shot.png" ] || fail "no screenshot"
else
  cat "$scratch/run.log" >&2
  fail "the installed program failed on the installed demo"
fi

# Desktop integration.
desktop-file-validate "$usr"/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$usr"/share/metainfo/*.metainfo.xml >"$scratch/appstream" 2>&1 ||
  { cat "$scratch/appstream" >&2; fail "appstreamcli validate"; }
icon=$(sed -n 's/^Icon=//p' "$usr"/share/applications/*.desktop)
for size in 16 22 24 32 48 64 128 256 512; do
  file=$usr/share/icons/hicolor/${size}x$size/apps/$icon.png
  [ "$(identify -format '%wx%h' "$file" 2>/dev/null)" = "${size}x$size" ] || fail "icon $file"
done

# Manual pages format without a warning.
for page in "$man"/man*/*; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
  LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q "EXIT STATUS" || fail "$page has no EXIT STATUS"
done

# Bash completes a tool's subcommands and the program's switches.
completions=$(bash -c '. /usr/share/bash-completion/bash_completion
  . "$1/share/bash-completion/completions/orvpack"
  COMP_WORDS=(orvpack cr); COMP_CWORD=1; COMP_LINE="orvpack cr"; COMP_POINT=10
  _orvpack; echo "${COMPREPLY[*]}"
  COMP_WORDS=(orv --hea); COMP_CWORD=1; COMP_LINE="orv --hea"; COMP_POINT=9
  _orv; echo "${COMPREPLY[*]}"' - "$usr")
[ "$completions" = "$(printf 'create\n--headless')" ] || fail "completion gave: $completions"

if [ "$failures" -ne 0 ]; then
  echo "check-package: $failures failures" >&2
  exit 1
fi
echo "check-package: $(basename "$deb") installs and works"
