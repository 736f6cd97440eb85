# Content steps: a file of the game folder made by one of our generators.
#
# A second build tree (the sanitizer one) can take the art and audio from a
# finished build's game folder instead of running the generators again:
# -DTOVALINE_CONTENT_FROM=<that build>/game. The generators are still built
# there, and the tools tests still run them and compare their bytes with
# the copied files, so nothing goes untested; only the slow instrumented
# synthesis of every file at build time is skipped.
set(TOVALINE_CONTENT_FROM "" CACHE PATH
    "Game folder of another build to copy the generated art and audio from")

# What the install takes: every file a generator made, by its name in the
# game folder. The game folder itself is not installed: it also holds what
# the game wrote while it was played there (configuration, replays, stages
# saved with the editor).
# tovaline_install_content(<file> <name in the game folder>)
function(tovaline_install_content file name)
  set_property(GLOBAL APPEND PROPERTY TOVALINE_INSTALL_CONTENT "${file}|${name}")
endfunction()

# tovaline_content(OUTPUT <files in the game folder>... COMMAND <generator>...
#                  DEPENDS <inputs>... COMMENT <text>)
function(tovaline_content)
  cmake_parse_arguments(C "" "COMMENT" "OUTPUT;COMMAND;DEPENDS" ${ARGN})
  foreach(out ${C_OUTPUT})
    file(RELATIVE_PATH rel ${TOVALINE_GAME_DIR} ${out})
    if(NOT rel MATCHES "^\\.\\./")
      tovaline_install_content(${out} ${rel})
    endif()
  endforeach()
  if(TOVALINE_CONTENT_FROM)
    set(copies)
    set(sources)
    foreach(out ${C_OUTPUT})
      file(RELATIVE_PATH rel ${TOVALINE_GAME_DIR} ${out})
      list(APPEND copies COMMAND ${CMAKE_COMMAND} -E copy ${TOVALINE_CONTENT_FROM}/${rel} ${out})
      list(APPEND sources ${TOVALINE_CONTENT_FROM}/${rel})
    endforeach()
    add_custom_command(OUTPUT ${C_OUTPUT} ${copies} DEPENDS ${sources}
                       COMMENT "${C_COMMENT} (copied from ${TOVALINE_CONTENT_FROM})" VERBATIM)
  else()
    add_custom_command(OUTPUT ${C_OUTPUT} COMMAND ${C_COMMAND} DEPENDS ${C_DEPENDS}
                       COMMENT "${C_COMMENT}" VERBATIM)
  endif()
endfunction()
