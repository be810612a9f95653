# Where an installation puts things (GNUInstallDirs, under any prefix), and
# where the program finds them from its own folder: the installed program
# looks relative to itself, so a tree moved elsewhere still works.
include(GNUInstallDirs)

# The companion library and the movie module are the program's own, not for
# other programs to link: they go in a folder of their own under the library
# folder, which the program's RUNPATH names.
set(ORV_INSTALL_PRIVATE_LIBDIR ${CMAKE_INSTALL_LIBDIR}/orv)
set(ORV_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/orv)
set(ORV_INSTALL_DEMODIR ${ORV_INSTALL_DATADIR}/demo)

file(RELATIVE_PATH ORV_PRIVATE_LIBDIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR}/orv)
file(RELATIVE_PATH ORV_DEMODIR_FROM_BINDIR ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/orv/demo)
