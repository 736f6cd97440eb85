# The game's libraries for the Windows build, linked statically from the
# prefix scripts/windows.sh builds: one tovaline_windows_libraries target
# standing in for the pkg-config targets of the Linux build. No fontconfig
# here: the kit font is looked up in the Windows fonts folder.
pkg_check_modules(WINLIBS REQUIRED sdl2 libpng vorbisfile vorbisenc vorbis ogg freetype2 zlib)

# SDL stays out of main(): the game's main is a plain main.
set(TOVALINE_WIN_LINK ${WINLIBS_STATIC_LIBRARIES})
list(REMOVE_ITEM TOVALINE_WIN_LINK SDL2main mingw32)

add_library(tovaline_windows_libraries INTERFACE)
target_include_directories(tovaline_windows_libraries SYSTEM INTERFACE ${WINLIBS_STATIC_INCLUDE_DIRS})
target_compile_definitions(tovaline_windows_libraries INTERFACE SDL_MAIN_HANDLED)
target_link_directories(tovaline_windows_libraries INTERFACE ${WINLIBS_STATIC_LIBRARY_DIRS})
target_link_libraries(tovaline_windows_libraries INTERFACE ${TOVALINE_WIN_LINK})
target_link_options(tovaline_windows_libraries INTERFACE -static -static-libgcc -static-libstdc++)
