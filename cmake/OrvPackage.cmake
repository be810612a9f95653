# The Debian package, made by CPack from the install rules: `cpack -G DEB` in
# the build folder (or the `package` target) writes orv_VERSION_ARCH.deb.
# Its library dependencies come from the binaries (dpkg-shlibdeps); what the
# binaries cannot show is named here.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orv)
set(CPACK_PACKAGE_VENDOR "The orv developers")
set(CPACK_PACKAGE_CONTACT "The orv developers <orv@example.org>" CACHE STRING "The package's maintainer")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "visual novel engine with a demo story and modding tools")
set(CPACK_PACKAGE_DESCRIPTION
    "orv plays the Japanese visual novel ペロナリ -灯りの部屋- from a copy of its
files, in a window or full screen, and comes with a short demo story of its
own. Command-line tools convert the game's archives, scripts, pictures and
sounds to and from ordinary files; a route explorer plays every way through
a story and reports what is wrong.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORV_HOMEPAGE})
# dpkg-shlibdeps finds the companion library through the program's $ORIGIN
# RUNPATH inside the package.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Text is drawn with a Japanese font found through fontconfig; the save
# folder opens through xdg-open; self-voicing speaks through
# speech-dispatcher; translations into other scripts take a proportional font
# fontconfig finds for their language.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-japanese-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, speech-dispatcher, fonts-dejavu-core")

include(CPack)
