# End-to-end test of the real executable on the SDL2 backend, under a
# virtual X server (xvfb-run) with real X key events (xdotool).
find_package(X11)
if(X11_FOUND)
  add_executable(e2e_helper ${CMAKE_CURRENT_LIST_DIR}/e2e_helper.cpp)
  target_link_libraries(e2e_helper PRIVATE tovaline_core X11::X11)
  add_test(NAME app.e2e_sdl
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_sdl.sh $<TARGET_FILE:tovaline> $<TARGET_FILE:e2e_helper>
                   ${TOVALINE_GAME_DIR})
else()
  add_test(NAME app.e2e_sdl COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_sdl.sh "" "" "")
endif()
set_tests_properties(app.e2e_sdl PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 300 RUN_SERIAL TRUE)

# The frame rate of the real game and the first-run question, under their
# own virtual X servers. The frame rate is a property of the optimised
# game; a sanitizer build runs the first-run question only.
set(E2E_SCRIPTS firstrun)
if(NOT TOVALINE_SANITIZE)
  list(APPEND E2E_SCRIPTS pacing pacing_moments)
endif()
foreach(script ${E2E_SCRIPTS})
  if(X11_FOUND)
    add_test(NAME app.e2e_${script}
             COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_${script}.sh $<TARGET_FILE:tovaline>
                     $<TARGET_FILE:e2e_helper> ${TOVALINE_GAME_DIR})
  else()
    add_test(NAME app.e2e_${script} COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/e2e_${script}.sh "" "" "")
  endif()
  set_tests_properties(app.e2e_${script} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RUN_SERIAL TRUE)
endforeach()
