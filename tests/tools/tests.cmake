# Every stage of the game must be playable: something ends it, each key has
# its door, the start is open ground inside the map.
file(GLOB GAME_STAGE_TEXTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/stages/stage[0-9][0-9].txt)
add_test(NAME tools.stagetool_check_game_stages COMMAND $<TARGET_FILE:stagetool> check ${GAME_STAGE_TEXTS})
