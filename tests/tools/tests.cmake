# Every stage of the game must be playable: something ends it, each key has
# its door, the start is open ground inside the map.
file(GLOB GAME_STAGE_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/stages/stage[0-9][0-9].txt)
add_test(NAME tools.stagetool_check_game_stages COMMAND $<TARGET_FILE:stagetool> check ${GAME_STAGE_TEXTS})

# The Windows build follows its pinned Debian source packages to newer
# revisions of the same upstream version, never to another upstream version.
add_test(NAME tools.debian_pins COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/debian_pins_test.sh ${CMAKE_SOURCE_DIR})
