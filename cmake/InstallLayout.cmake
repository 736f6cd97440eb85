# The installed layout. Debian keeps games in /usr/games, so the programs go
# to PREFIX/games unless told otherwise; the content goes to
# PREFIX/DATADIR/tovaline. The programs find the content from their own
# folder by the relative path between the two, worked out here.
# (A value given on the command line is left to GNUInstallDirs, which keeps
# a relative one relative.)
if(NOT WIN32 AND NOT DEFINED CMAKE_INSTALL_BINDIR)
  set(CMAKE_INSTALL_BINDIR games CACHE PATH "User executables (games, as Debian's games policy has them)")
endif()
include(GNUInstallDirs)
if(IS_ABSOLUTE "${CMAKE_INSTALL_DATADIR}")
  set(TOVALINE_PROGRAM_TO_CONTENT "${CMAKE_INSTALL_DATADIR}/tovaline")
else()
  file(RELATIVE_PATH TOVALINE_PROGRAM_TO_CONTENT "${CMAKE_INSTALL_FULL_BINDIR}"
       "${CMAKE_INSTALL_FULL_DATADIR}/tovaline")
endif()
set(TOVALINE_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/../src/platform/install_layout.h.in
               ${TOVALINE_GENERATED_DIR}/platform/install_layout.h @ONLY)
