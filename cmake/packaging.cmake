# The Debian package. With VELTRASK_DEB=ON the install is laid out as Debian lays out a game and
# `cpack -G DEB` (the target `package`) writes veltrask_VERSION_amd64.deb into the build folder:
#   /usr/games/veltrask                        the game, stripped
#   /usr/share/games/veltrask/Data.dat         its data; Data/Font/meiryo.ttc links to the
#                                              Japanese font of fonts-noto-cjk
#   /usr/share/applications, metainfo, icons   as for any install
#   /usr/share/man/man6/veltrask.6.gz          the man page
#   /usr/share/doc/veltrask/copyright          which file is under which licence (DEP-5)
#   /usr/share/doc/veltrask/changelog.gz       the release notes (dist/changelog)
#   /usr/share/lintian/overrides/veltrask      the lintian findings kept, each with its reason
# The game finds its data at ../share/games/veltrask beside its own executable: the relative
# path is compiled in from the layout (cmake/install.cmake). The package version is the one at
# the top of dist/changelog. The depends are what dpkg-shlibdeps finds for the libraries the
# game links, the Japanese font and zenity (the save and open dialogs).
#
# Included before the options: a package build folder builds neither the unit tests nor the
# benchmarks unless asked to.
option(VELTRASK_DEB "Lay the install out as the Debian package does and set up cpack -G DEB" OFF)
if(NOT VELTRASK_DEB)
  return()
endif()

set(VELTRASK_TESTS OFF CACHE BOOL "Build the unit tests")
set(VELTRASK_BENCH OFF CACHE BOOL "Build the benchmarks")
# The package lands in /usr, and so does `cmake --install` from a package build folder (DESTDIR
# works; the font link is relative to /usr, so other prefixes are for a normal build folder).
set(CMAKE_INSTALL_PREFIX /usr CACHE PATH "Install prefix" FORCE)
set(CMAKE_INSTALL_BINDIR games CACHE PATH "User executables (games)" FORCE)
set(VELTRASK_INSTALL_DATADIR share/games/veltrask)

# The compiler and linker flags Debian builds packages with, hardening included.
foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get ${kind}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE VELTRASK_DEB_${kind} OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-buildflags failed (package dpkg-dev; scripts/setup.sh installs it)")
  endif()
endforeach()
string(APPEND CMAKE_CXX_FLAGS " ${VELTRASK_DEB_CPPFLAGS} ${VELTRASK_DEB_CXXFLAGS}")
string(APPEND CMAKE_EXE_LINKER_FLAGS " ${VELTRASK_DEB_LDFLAGS}")

# The version: the first line of dist/changelog, "veltrask (1.0) unstable; urgency=medium".
file(STRINGS ${PROJECT_SOURCE_DIR}/dist/changelog VELTRASK_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT VELTRASK_CHANGELOG_HEAD MATCHES "^veltrask \\(([^)]+)\\) ")
  message(FATAL_ERROR "dist/changelog does not start with \"veltrask (VERSION) ...\"")
endif()
set(VELTRASK_DEB_VERSION ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/dist/changelog)

# Documentation is compressed as Debian policy asks (gzip -9n: no name, no time stamp).
set(VELTRASK_DEB_GZIPPED)
foreach(pair "dist/veltrask.6:veltrask.6.gz" "dist/changelog:changelog.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/deb/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/deb
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/${source} ${PROJECT_BINARY_DIR}/deb/${target}
    DEPENDS ${PROJECT_SOURCE_DIR}/${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
  list(APPEND VELTRASK_DEB_GZIPPED ${PROJECT_BINARY_DIR}/deb/${target})
endforeach()
add_custom_target(veltrask_deb_docs ALL DEPENDS ${VELTRASK_DEB_GZIPPED})

install(FILES ${PROJECT_BINARY_DIR}/deb/veltrask.6.gz DESTINATION share/man/man6)
install(FILES ${PROJECT_SOURCE_DIR}/dist/copyright ${PROJECT_BINARY_DIR}/deb/changelog.gz
  DESTINATION share/doc/veltrask)
install(FILES ${PROJECT_SOURCE_DIR}/dist/veltrask.lintian-overrides
  DESTINATION share/lintian/overrides RENAME veltrask)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltrask)
set(CPACK_PACKAGE_VERSION ${VELTRASK_DEB_VERSION})
set(CPACK_PACKAGE_CONTACT "The Veltrask developers <developers@veltrask.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-noto-cjk, zenity")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "shop-keeping simulation in a small isometric town
Run a shop in a small isometric town: order goods at prices that wander from
week to week, watch the townspeople walk in, browse and pay at the register,
and spend the takings on investment in the town, on publicity campaigns and on
extensions of the shop and its warehouse. The money put to work earns noble
titles, and titles open bigger extensions, finer decorations and grander
campaigns.

The game is in Japanese and is played with the keyboard or a joypad.")
include(CPack)
