# The installed layout and the Debian package.
#   PREFIX/bin/tovaline, PREFIX/bin/tovaline-replay
#   PREFIX/share/tovaline/{dat,se}       the read-only content
#   PREFIX/share/tovaline/screenshots    frames of the game, for the metainfo
#   PREFIX/share/applications, share/icons/hicolor, share/metainfo
# The game finds its content in ../share/tovaline from its own folder and
# keeps settings and replays in the player's data folder.
include(GNUInstallDirs)

set(TOVALINE_APP_ID io.github.tovaline.tovaline)
set(TOVALINE_SCREENSHOT_BASE_URL "https://tovaline.invalid/screenshots" CACHE STRING
    "Web folder holding the screenshots that the AppStream metadata names")

# Screenshots: frames of two golden runs, rendered by the game's own code.
set(TOVALINE_SHOT_DIR ${CMAKE_BINARY_DIR}/screenshots)
set(TOVALINE_SHOTS stage 20 400 boss 23 700)
set(TOVALINE_SHOT_FILES)
while(TOVALINE_SHOTS)
  list(POP_FRONT TOVALINE_SHOTS shot stage frame)
  set(frame_name frame00${frame}.png)
  add_custom_command(
    OUTPUT ${TOVALINE_SHOT_DIR}/${shot}.png
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${TOVALINE_SHOT_DIR}/${shot}
    COMMAND tovaline-replay render ${CMAKE_SOURCE_DIR}/content/runs/stage${stage}.rpy
            --stage-file ${CMAKE_SOURCE_DIR}/content/stages/stage${stage}.txt
            --frames ${frame}-${frame} --out ${TOVALINE_SHOT_DIR}/${shot} --game-dir ${TOVALINE_GAME_DIR}
    COMMAND ${CMAKE_COMMAND} -E copy ${TOVALINE_SHOT_DIR}/${shot}/${frame_name} ${TOVALINE_SHOT_DIR}/${shot}.png
    DEPENDS tovaline-replay ${CMAKE_SOURCE_DIR}/content/runs/stage${stage}.rpy
            ${CMAKE_SOURCE_DIR}/content/stages/stage${stage}.txt
    COMMENT "Screenshot ${shot}: stage ${stage}, frame ${frame}"
    VERBATIM)
  list(APPEND TOVALINE_SHOT_FILES ${TOVALINE_SHOT_DIR}/${shot}.png)
endwhile()
add_custom_target(screenshots ALL DEPENDS ${TOVALINE_SHOT_FILES})
add_dependencies(screenshots art_sheets audio_content stage_files)

configure_file(${CMAKE_SOURCE_DIR}/content/desktop/${TOVALINE_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${TOVALINE_APP_ID}.metainfo.xml @ONLY)

install(TARGETS tovaline tovaline-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${TOVALINE_GAME_DIR}/dat ${TOVALINE_GAME_DIR}/se DESTINATION ${CMAKE_INSTALL_DATADIR}/tovaline
        PATTERN "*.tmp" EXCLUDE)
install(FILES ${TOVALINE_SHOT_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovaline/screenshots)
install(FILES ${CMAKE_SOURCE_DIR}/content/desktop/tovaline.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_BINARY_DIR}/desktop/${TOVALINE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(n ${TOVALINE_ICON_SIZES})
  install(FILES ${TOVALINE_ICON_DIR}/tovaline-${n}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps
          RENAME tovaline.png)
endforeach()

# cpack -G DEB: tovaline_<version>_<arch>.deb, dependencies from the binaries.
set(CPACK_PACKAGE_NAME tovaline)
set(CPACK_PACKAGE_VENDOR "Tovaline")
set(CPACK_PACKAGE_CONTACT "Tovaline developers <tovaline@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling action game with a chain whip")
set(CPACK_PACKAGE_DESCRIPTION "A two-dimensional side-scrolling action game: three difficulties of eighteen stages, eight bosses, time attack with replays and a stage editor. tovaline-replay verifies a replay file.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
include(CPack)
