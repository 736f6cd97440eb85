# The game's libraries for the browser build, linked statically from the
# wasm32 prefix scripts/web.sh builds: one tovaline_web_libraries target
# standing in for the pkg-config targets of the Linux build. No fontconfig
# in a browser: the kit font ships with the page.
set(ENV{PKG_CONFIG_LIBDIR} "${TOVALINE_WEB_PREFIX}/lib/pkgconfig:${TOVALINE_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
pkg_check_modules(WEBLIBS REQUIRED sdl2 libpng vorbisfile vorbisenc vorbis ogg freetype2 zlib)

set(TOVALINE_WEB_LINK ${WEBLIBS_STATIC_LIBRARIES})
list(REMOVE_ITEM TOVALINE_WEB_LINK SDL2main)

add_library(tovaline_web_libraries INTERFACE)
target_include_directories(tovaline_web_libraries SYSTEM INTERFACE ${WEBLIBS_STATIC_INCLUDE_DIRS})
target_compile_definitions(tovaline_web_libraries INTERFACE SDL_MAIN_HANDLED)
target_link_directories(tovaline_web_libraries INTERFACE ${WEBLIBS_STATIC_LIBRARY_DIRS})
target_link_libraries(tovaline_web_libraries INTERFACE ${TOVALINE_WEB_LINK})
