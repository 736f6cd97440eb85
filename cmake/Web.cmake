# The browser build (scripts/web.sh): the game as a page in
# TOVALINE_WEB_SITE, and the replay player and the renderer benchmark for
# node, which check the wasm build against the desktop one.
set(TOVALINE_WEB_SITE "${CMAKE_BINARY_DIR}/site" CACHE PATH "Folder the page is written to")
set(TOVALINE_WEB_CONTENT "" CACHE PATH "Game folder of a Linux build, whose dat/ and se/ the page packs")
set(TOVALINE_WEB_FONT "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf" CACHE FILEPATH "The kit's Japanese face")

# The page: the game's loops hand control back to the browser at every
# sleep (Asyncify). The content and the font are packed into one file the
# page loads before the game starts.
add_executable(tovaline src/app/main.cpp)
target_link_libraries(tovaline PRIVATE tovaline_core)
set_target_properties(tovaline PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TOVALINE_WEB_SITE} SUFFIX ".js")
target_link_options(tovaline PRIVATE
  -sASYNCIFY=1 -sASYNCIFY_STACK_SIZE=131072
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sINVOKE_RUN=0 -sEXIT_RUNTIME=0 -sENVIRONMENT=web -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']" -lidbfs.js
  "SHELL:--preload-file ${TOVALINE_WEB_CONTENT}/dat@/dat"
  "SHELL:--preload-file ${TOVALINE_WEB_CONTENT}/se@/se"
  "SHELL:--preload-file ${TOVALINE_WEB_FONT}@/fonts/ipag.ttf")
foreach(page index.html page.js page.css)
  add_custom_command(TARGET tovaline POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${page} ${TOVALINE_WEB_SITE}/${page})
endforeach()
add_custom_command(TARGET tovaline POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-ipafont-gothic/copyright ${TOVALINE_WEB_SITE}/ipag-license.txt)

# SDL's Web Audio and joystick code call these runtime helpers by name
# (Emscripten's own SDL port asks for them the same way).
# The list is read from a file: its names start with a dollar sign, which
# no shell should see.
set(TOVALINE_SDL_JS_HELPERS "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/sdl_js_helpers.json")
target_link_options(tovaline PRIVATE ${TOVALINE_SDL_JS_HELPERS})

# Command-line programs under node, reading and writing the real files.
set(TOVALINE_NODE_LINK ${TOVALINE_SDL_JS_HELPERS} -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sENVIRONMENT=node)
add_executable(tovaline-replay tools/tovaline-replay.cpp)
target_link_libraries(tovaline-replay PRIVATE tovaline_core)
target_link_options(tovaline-replay PRIVATE ${TOVALINE_NODE_LINK})
set_target_properties(tovaline-replay PROPERTIES SUFFIX ".js")

add_executable(render_bench bench/render_bench.cpp)
target_link_libraries(render_bench PRIVATE tovaline_core)
target_link_options(render_bench PRIVATE ${TOVALINE_NODE_LINK})
set_target_properties(render_bench PROPERTIES SUFFIX ".js")
