# The installed layout and the Debian package.
#   PREFIX/games/tovaline, PREFIX/games/tovaline-replay   (CMAKE_INSTALL_BINDIR)
#   PREFIX/share/tovaline/{dat,se}     the content the generators made
#   PREFIX/share/tovaline/icon.png     the window icon
#   PREFIX/share/tovaline/fonts        the kit font's fall-back face
#   PREFIX/share/tovaline/screenshots  frames of the game, for the metainfo
#   PREFIX/share/applications, share/icons/hicolor, share/metainfo,
#   share/man/man6, share/doc/tovaline (copyright, changelog)
# The programs find the content from their own folder (see
# src/platform/install_layout.h.in) and keep settings and replays in the
# player's data folder.
set(TOVALINE_APP_ID io.github.tovaline.tovaline)
set(TOVALINE_MAINTAINER "Tovaline developers <maintainer@tovaline.invalid>" CACHE STRING
    "Maintainer of the Debian package, as 'Name <address>'; give the real address when publishing")
set(TOVALINE_SCREENSHOT_BASE_URL "" CACHE STRING
    "Web folder holding the screenshots the AppStream metadata names (stage.png, boss.png); none when empty")

# The release date in the metainfo, the changelog and the manual pages: the
# day of the last commit, or a fixed day where there is no history.
set(release_date 2026-12-16)
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS ${CMAKE_SOURCE_DIR}/.git)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${CMAKE_SOURCE_DIR} log -1 --format=%cs
                  OUTPUT_VARIABLE commit_date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE git_status ERROR_QUIET)
  if(git_status EQUAL 0 AND commit_date MATCHES "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
    set(release_date ${commit_date})
  endif()
endif()
set(TOVALINE_RELEASE_DATE ${release_date} CACHE STRING "Release date, YYYY-MM-DD (default: the last commit's day)")
if(NOT TOVALINE_RELEASE_DATE MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
  message(FATAL_ERROR "TOVALINE_RELEASE_DATE '${TOVALINE_RELEASE_DATE}' is not YYYY-MM-DD")
endif()
# The same day as a Debian changelog writes it: "Fri, 18 Dec 2026 00:00:00 +0000".
set(year ${CMAKE_MATCH_1})
set(month ${CMAKE_MATCH_2})
set(day ${CMAKE_MATCH_3})
set(day2 ${day})
string(REGEX REPLACE "^0" "" month "${month}")
string(REGEX REPLACE "^0" "" day "${day}")
set(y ${year})
if(month LESS 3)
  math(EXPR y "${y} - 1")
endif()
set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
math(EXPR index "${month} - 1")
list(GET month_offsets ${index} offset)
math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + ${day}) % 7")
set(weekdays Sun Mon Tue Wed Thu Fri Sat)
set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekdays ${weekday} weekday_name)
list(GET months ${index} month_name)
set(TOVALINE_CHANGELOG_DATE "${weekday_name}, ${day2} ${month_name} ${year} 00:00:00 +0000")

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

# The window icon in the game folder, read by the game itself.
set(TOVALINE_WINDOW_ICON ${TOVALINE_ICON_DIR}/tovaline-64.png)
add_custom_command(OUTPUT ${TOVALINE_GAME_DIR}/icon.png
  COMMAND ${CMAKE_COMMAND} -E copy ${TOVALINE_WINDOW_ICON} ${TOVALINE_GAME_DIR}/icon.png
  DEPENDS ${TOVALINE_WINDOW_ICON} VERBATIM)
add_custom_target(window_icon ALL DEPENDS ${TOVALINE_GAME_DIR}/icon.png)
add_dependencies(window_icon art_sheets)
tovaline_install_content(${TOVALINE_WINDOW_ICON} icon.png)

# The kit font's fall-back face, found in the game folder when the system
# has no Japanese face (the Windows zip carries the same face): IPAGothic,
# with its licence beside it.
find_file(TOVALINE_FONT_FILE ipag.ttf PATHS /usr/share/fonts/opentype/ipafont-gothic
          /usr/share/fonts/truetype/ipafont-gothic NO_DEFAULT_PATH DOC "IPAGothic (ipag.ttf) to ship with the game")
find_file(TOVALINE_FONT_LICENSE copyright PATHS /usr/share/doc/fonts-ipafont-gothic NO_DEFAULT_PATH
          DOC "The IPA Font License of TOVALINE_FONT_FILE")
if(TOVALINE_FONT_FILE AND TOVALINE_FONT_LICENSE)
  set(font_dir ${TOVALINE_GAME_DIR}/fonts)
  add_custom_command(OUTPUT ${font_dir}/ipag.ttf ${font_dir}/ipag-license.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${font_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${TOVALINE_FONT_FILE} ${font_dir}/ipag.ttf
    COMMAND ${CMAKE_COMMAND} -E copy ${TOVALINE_FONT_LICENSE} ${font_dir}/ipag-license.txt
    DEPENDS ${TOVALINE_FONT_FILE} ${TOVALINE_FONT_LICENSE} VERBATIM)
  add_custom_target(shipped_font ALL DEPENDS ${font_dir}/ipag.ttf ${font_dir}/ipag-license.txt)
  # Installed as a link to the system's copy, which the package depends on
  # (Debian wants one copy of a font): relative within one top folder,
  # absolute across two. The licence is in share/doc/tovaline/copyright.
  install(CODE "
    set(fonts \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/tovaline/fonts\")
    if(IS_ABSOLUTE \"${CMAKE_INSTALL_DATADIR}\")
      set(fonts \"${CMAKE_INSTALL_DATADIR}/tovaline/fonts\")
    endif()
    string(REGEX MATCH \"^/[^/]*\" fonts_top \"\${fonts}\")
    string(REGEX MATCH \"^/[^/]*\" face_top \"${TOVALINE_FONT_FILE}\")
    set(target \"${TOVALINE_FONT_FILE}\")
    if(fonts_top STREQUAL face_top)
      file(RELATIVE_PATH target \"\${fonts}\" \"${TOVALINE_FONT_FILE}\")
    endif()
    message(STATUS \"Installing: \$ENV{DESTDIR}\${fonts}/ipag.ttf -> \${target}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${fonts}\")
    file(CREATE_LINK \"\${target}\" \"\$ENV{DESTDIR}\${fonts}/ipag.ttf\" SYMBOLIC)
  ")
else()
  message(WARNING "No IPAGothic face (fonts-ipafont-gothic): the game folder and the install carry no fall-back font")
endif()

set(TOVALINE_METAINFO_SCREENSHOTS "")
if(TOVALINE_SCREENSHOT_BASE_URL)
  string(CONCAT TOVALINE_METAINFO_SCREENSHOTS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>A stage of the highway by night</caption>\n"
    "      <image type=\"source\" width=\"640\" height=\"480\">${TOVALINE_SCREENSHOT_BASE_URL}/stage.png</image>\n"
    "    </screenshot>\n"
    "    <screenshot>\n"
    "      <caption>A boss fight</caption>\n"
    "      <image type=\"source\" width=\"640\" height=\"480\">${TOVALINE_SCREENSHOT_BASE_URL}/boss.png</image>\n"
    "    </screenshot>\n"
    "  </screenshots>\n")
endif()
configure_file(${CMAKE_SOURCE_DIR}/content/desktop/${TOVALINE_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${TOVALINE_APP_ID}.metainfo.xml @ONLY)

# The documents a Debian package carries, compressed as Debian has them.
find_program(GZIP_PROGRAM gzip REQUIRED)
set(TOVALINE_PACKAGE_DOCS ${CMAKE_BINARY_DIR}/package)
configure_file(${CMAKE_SOURCE_DIR}/content/package/changelog.in ${TOVALINE_PACKAGE_DOCS}/changelog @ONLY)
foreach(page tovaline.6 tovaline-replay.6)
  configure_file(${CMAKE_SOURCE_DIR}/content/package/${page}.in ${TOVALINE_PACKAGE_DOCS}/${page} @ONLY)
endforeach()
foreach(doc changelog tovaline.6 tovaline-replay.6)
  execute_process(COMMAND ${GZIP_PROGRAM} -9nc ${TOVALINE_PACKAGE_DOCS}/${doc}
                  OUTPUT_FILE ${TOVALINE_PACKAGE_DOCS}/${doc}.gz COMMAND_ERROR_IS_FATAL ANY)
endforeach()

install(TARGETS tovaline tovaline-replay RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped install (cpack, cmake --install --strip) also drops the
# compiler's notes, as Debian's own strip step does.
# An install directory as install(CODE) sees it when it runs: an absolute
# one as it is, a relative one under the prefix given then (cmake --install
# --prefix), which is not known when the build is configured.
function(installed_dir out dir)
  if(IS_ABSOLUTE "${dir}")
    set(${out} "${dir}" PARENT_SCOPE)
  else()
    set(${out} "\${CMAKE_INSTALL_PREFIX}/${dir}" PARENT_SCOPE)
  endif()
endfunction()
installed_dir(bin_dir "${CMAKE_INSTALL_BINDIR}")
set(bin_dest "\$ENV{DESTDIR}${bin_dir}")
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    foreach(program tovaline tovaline-replay)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                              \"${bin_dest}/\${program}\" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
  endif()
")
get_property(content GLOBAL PROPERTY TOVALINE_INSTALL_CONTENT)
foreach(entry ${content})
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 file)
  list(GET parts 1 name)
  get_filename_component(sub "${name}" DIRECTORY)
  get_filename_component(base "${name}" NAME)
  install(FILES ${file} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovaline/${sub} RENAME ${base})
endforeach()
install(FILES ${TOVALINE_SHOT_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/tovaline/screenshots)
# The menu entry starts the program by its full installed path: a games/
# folder under a user's prefix (~/.local/games) is not on the PATH.
installed_dir(data_dir "${CMAKE_INSTALL_DATADIR}")
set(exec_dir "${bin_dir}")
set(apps_dir "\$ENV{DESTDIR}${data_dir}/applications")
install(CODE "
  file(READ \"${CMAKE_SOURCE_DIR}/content/desktop/tovaline.desktop\" entry)
  string(REPLACE \"Exec=tovaline\" \"Exec=${exec_dir}/tovaline\" entry \"\${entry}\")
  message(STATUS \"Installing: ${apps_dir}/tovaline.desktop\")
  file(WRITE \"${apps_dir}/tovaline.desktop\" \"\${entry}\")
")
install(FILES ${CMAKE_BINARY_DIR}/desktop/${TOVALINE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(n ${TOVALINE_ICON_SIZES})
  install(FILES ${TOVALINE_ICON_DIR}/tovaline-${n}.png DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${n}x${n}/apps
          RENAME tovaline.png)
endforeach()
install(FILES ${TOVALINE_PACKAGE_DOCS}/tovaline.6.gz ${TOVALINE_PACKAGE_DOCS}/tovaline-replay.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/content/package/copyright ${TOVALINE_PACKAGE_DOCS}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tovaline)

# cpack -G DEB: tovaline_<version>_<arch>.deb, dependencies from the binaries
# and the font the game asks the system for.
set(CPACK_PACKAGE_NAME tovaline)
set(CPACK_PACKAGE_VENDOR "Tovaline")
set(CPACK_PACKAGE_CONTACT "${TOVALINE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOVALINE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "side-scrolling action game with a chain whip")
set(CPACK_PACKAGE_DESCRIPTION
    "A two-dimensional side-scrolling action game at 640x480 and sixty frames
a second: the heroine Liene fights her way along the moonlit Norva highway
with her chain whip, through traps, enemies and eight bosses.

Three difficulties of stages, time attack with replays that play back the
same forever, title demos, records and a built-in stage editor.
tovaline-replay plays, verifies and renders replay files.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS fonts-ipafont-gothic)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_STRIP_FILES ON)
include(CPack)
