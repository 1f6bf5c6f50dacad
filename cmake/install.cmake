# Installing the game: `cmake --install build [--prefix P]` (DESTDIR honoured) writes
#   bin/veltrask, share/veltrask/Data.dat (the data folder packed, without the font),
#   share/veltrask/Data/Font/meiryo.ttc (a link to the system's Japanese font),
#   the desktop entry, the AppStream metainfo, the hicolor icons and the man page.
# The installed game finds its data relative to its own executable, so any prefix works.
include(GNUInstallDirs)

# The Debian package (cmake/packaging.cmake) sets its own data folder, share/games/veltrask.
if(NOT VELTRASK_INSTALL_DATADIR)
  set(VELTRASK_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/veltrask)
endif()
file(RELATIVE_PATH VELTRASK_DATA_FROM_BIN
  ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${VELTRASK_INSTALL_DATADIR})
target_compile_definitions(veltrask_platform_sdl PRIVATE VELTRASK_DATA_FROM_BIN="${VELTRASK_DATA_FROM_BIN}")

# Data.dat: a zip archive of Data/ with entries relative to it ("Info/const.csv"), in sorted
# order with one fixed time stamp. The font stays out: the system's copy is linked instead.
file(GLOB_RECURSE VELTRASK_DATA_ENTRIES CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/Data
  ${PROJECT_SOURCE_DIR}/Data/*)
list(FILTER VELTRASK_DATA_ENTRIES EXCLUDE REGEX "^Font/")
list(SORT VELTRASK_DATA_ENTRIES)
list(TRANSFORM VELTRASK_DATA_ENTRIES PREPEND ${PROJECT_SOURCE_DIR}/Data/ OUTPUT_VARIABLE VELTRASK_DATA_FILES)
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/Data.dat
  COMMAND ${CMAKE_COMMAND} -E tar cf ${PROJECT_BINARY_DIR}/Data.dat --format=zip "--mtime=2026-01-01 00:00:00 UTC"
          -- ${VELTRASK_DATA_ENTRIES}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/Data
  DEPENDS ${VELTRASK_DATA_FILES}
  COMMENT "Packing Data/ into Data.dat"
  VERBATIM)
add_custom_target(veltrask_data_archive ALL DEPENDS ${PROJECT_BINARY_DIR}/Data.dat)

set(VELTRASK_SYSTEM_FONT /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc)
set(VELTRASK_APP_ID org.veltrask.Veltrask)
# The font link is absolute, so a moved prefix keeps it. The package always lands in /usr and
# links relatively, as Debian asks of a link that stays within /usr.
set(VELTRASK_FONT_LINK ${VELTRASK_SYSTEM_FONT})
if(VELTRASK_DEB)
  file(RELATIVE_PATH VELTRASK_FONT_LINK /usr/${VELTRASK_INSTALL_DATADIR}/Data/Font ${VELTRASK_SYSTEM_FONT})
endif()

install(TARGETS veltrask RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/Data.dat DESTINATION ${VELTRASK_INSTALL_DATADIR})
install(CODE "
  set(font_dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELTRASK_INSTALL_DATADIR}/Data/Font\")
  file(MAKE_DIRECTORY \"\${font_dir}\")
  file(REMOVE \"\${font_dir}/meiryo.ttc\")
  message(STATUS \"Linking: \${font_dir}/meiryo.ttc -> ${VELTRASK_FONT_LINK}\")
  file(CREATE_LINK \"${VELTRASK_FONT_LINK}\" \"\${font_dir}/meiryo.ttc\" SYMBOLIC)
")
install(FILES ${PROJECT_SOURCE_DIR}/dist/${VELTRASK_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/dist/${VELTRASK_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${PROJECT_SOURCE_DIR}/dist/icons/${size}x${size}/veltrask.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
if(NOT VELTRASK_DEB)  # the package installs it compressed
  install(FILES ${PROJECT_SOURCE_DIR}/dist/veltrask.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
endif()
