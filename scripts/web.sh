#!/usr/bin/env bash
# Builds the browser version of the game on Debian into build-web/site/.
#
#   scripts/web.sh            toolchain, libraries, game, site, node check
#   scripts/web.sh --libs     toolchain and libraries only
#   scripts/web.sh --compile  the game for wasm (libraries already built)
#   scripts/web.sh --golden   replay player under node against every golden
#                             run and demo (libraries already built)
#   scripts/web.sh --browser  the page in Debian's Chromium, headless (the
#                             site already built): see web/test/
#   scripts/web.sh --check    compile every game source for wasm against the
#                             pinned libraries' headers, nothing built: the
#                             quick check the test command runs
#
# Everything comes from Debian: emscripten, binaryen and node from the
# archive, and SDL2, zlib, libpng, libogg, libvorbis and FreeType built for
# wasm32 from Debian's own source packages (apt-get source) at the versions
# pinned below, with emcmake. Emscripten's ports are never used (they
# download). Sources and the built libraries stay in build-web/, so a second
# run only rebuilds the game. The content is made by the Linux build in
# build/.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
sources=$out/sources
prefix=$out/prefix
gamebuild=$out/game
linuxbuild=${TOVALINE_LINUX_BUILD:-$root/build}
jobs=${TOVALINE_JOBS:-2}
pin_owner=scripts/web.sh
# Debian's emscripten finds its JavaScript modules (acorn, ...) there.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}


mode=all
case "${1:-}" in
  "") ;;
  --libs) mode=libs ;;
  --compile) mode=compile ;;
  --golden) mode=golden ;;
  --check) mode=check ;;
  --browser) mode=browser ;;
  *) echo "usage: scripts/web.sh [--libs | --compile | --golden | --browser | --check]" >&2; exit 2 ;;
esac

say() { echo "web.sh: $*"; }
fail() { echo "web.sh: $*" >&2; exit 1; }
. "$root/scripts/debian_source.sh"
# The Windows build's libraries, at the same versions.
pins=("${library_pins[@]}")


cmake_build() {  # name, source dir, cmake options...
  local name=$1 dir=$2; shift 2
  local work=$out/work/$name
  rm -rf "$work"
  emcmake cmake -S "$dir" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="-O2" "$@" \
    >"$work.configure.log" 2>&1 || { tail -30 "$work.configure.log"; fail "$name: configure failed"; }
  nice -n 15 cmake --build "$work" -j"$jobs" >"$work.build.log" 2>&1 || { tail -30 "$work.build.log"; fail "$name: build failed"; }
  cmake --install "$work" >"$work.install.log" 2>&1 || { tail -30 "$work.install.log"; fail "$name: install failed"; }
}

build_libraries() {
  mkdir -p "$prefix" "$out/work"
  local line package version dir
  for line in "${pins[@]}"; do
    read -r package version <<<"$line"
    fetch_source "$package"
    dir=$source_dir version=$source_version
    built "$package-${version#*:}" && continue
    say "building $package $version for wasm32"
    case $package in
      zlib)
        # Debian's zlib tree has no Windows resources, which its CMake file
        # wants: its own configure script instead, on a copy.
        rm -rf "$out/work/zlib" && cp -a "$dir" "$out/work/zlib"
        (cd "$out/work/zlib" && CFLAGS=-O2 emconfigure ./configure --static --prefix="$prefix" >configure.log 2>&1 &&
           nice -n 15 emmake make -j"$jobs" libz.a >make.log 2>&1 && emmake make install >install.log 2>&1) ||
          fail "zlib did not build (see $out/work/zlib/*.log)" ;;
      libpng1.6) cmake_build libpng "$dir" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
                   -DZLIB_ROOT="$prefix" -DM_LIBRARY= ;;
      libogg)
        # CMake cannot read type sizes out of an Emscripten test program:
        # wasm32's are given.
        local sizes=() t
        for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
          sizes+=("-DHAVE_${t%:*}_SIZE=TRUE" "-D${t%:*}_SIZE=${t#*:}")
        done
        cmake_build libogg "$dir" -DINSTALL_DOCS=OFF "${sizes[@]}" ;;
      libvorbis) cmake_build libvorbis "$dir" -DOGG_ROOT="$prefix" ;;
      freetype)
        cmake_build freetype "$dir" -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
          -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON -DZLIB_ROOT="$prefix" ;;
      libsdl2)
        cmake_build sdl2 "$dir" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON \
          -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF ;;
    esac
    mark_built "$package-${version#*:}"
  done
}

# The libraries' public headers straight from their pinned source trees:
# enough to compile the game, nothing built. SDL picks its Emscripten
# configuration header by itself, libpng has a prebuilt pnglibconf.h, and
# ogg's integer types header (made by its configure) is written here.
check_compile() {
  local inc=$out/syntax/include line package version dir
  rm -rf "$out/syntax"
  mkdir -p "$inc/SDL2" "$inc/freetype2" "$inc/ogg"
  for line in "${pins[@]}"; do
    read -r package version <<<"$line"
    fetch_source "$package"
    dir=$source_dir
    case $package in
      zlib) cp "$dir/zlib.h" "$dir/zconf.h" "$inc/" ;;
      libpng1.6) cp "$dir/png.h" "$dir/pngconf.h" "$inc/" && cp "$dir/scripts/pnglibconf.h.prebuilt" "$inc/pnglibconf.h" ;;
      libogg)
        cp "$dir"/include/ogg/*.h "$inc/ogg/"
        printf '%s\n' '#ifndef __CONFIG_TYPES_H__' '#define __CONFIG_TYPES_H__' '#include <stdint.h>' \
          'typedef int16_t ogg_int16_t;' 'typedef uint16_t ogg_uint16_t;' 'typedef int32_t ogg_int32_t;' \
          'typedef uint32_t ogg_uint32_t;' 'typedef int64_t ogg_int64_t;' 'typedef uint64_t ogg_uint64_t;' '#endif' \
          >"$inc/ogg/config_types.h" ;;
      libvorbis) cp -r "$dir/include/vorbis" "$inc/" ;;
      freetype) cp -r "$dir/include/." "$inc/freetype2/" ;;
      libsdl2) cp "$dir"/include/*.h "$inc/SDL2/" ;;
    esac
  done
  # The install layout header CMake writes (the browser has no install).
  mkdir -p "$inc/platform"
  sed 's|@TOVALINE_PROGRAM_TO_CONTENT@|../share/tovaline|' "$root/src/platform/install_layout.h.in" \
    >"$inc/platform/install_layout.h"
  # What CMake compiles for the page and the node tools: every game source
  # but the other systems' files.
  local files=() f
  while IFS= read -r f; do files+=("$f"); done < <(cd "$root" && find src -name '*.cpp' ! -name sys_unix.cpp ! -name sys_win.cpp | sort)
  files+=(tools/tovaline-replay.cpp bench/render_bench.cpp)
  say "compiling ${#files[@]} sources for wasm against the pinned headers"
  local flags=(-std=c++20 -fsyntax-only -Wall -Wextra -Werror -ffp-contract=off -fno-fast-math -msimd128 -msse2
    -DSDL_MAIN_HANDLED -I"$root/src" -isystem "$inc" -isystem "$inc/SDL2" -isystem "$inc/freetype2")
  printf '%s\n' "${files[@]}" | (cd "$root" && xargs -P "$jobs" -n 12 nice -n 10 em++ "${flags[@]}") ||
    fail "the game does not compile for wasm (see the errors above)"
  say "every source compiles for wasm"
}

# The Linux build makes the content the page packs, and its replay player
# is the reference the wasm one is held to.
build_linux_content() {
  if [ ! -f "$linuxbuild/build.ninja" ]; then
    cmake -S "$root" -B "$linuxbuild" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  say "Linux build (content and the reference replay player)"
  nice -n 10 cmake --build "$linuxbuild" -j"$jobs" --target tovaline-replay art_sheets audio_content title_demos stage_files >/dev/null
}

compile_game() {
  [ -f "$prefix/lib/pkgconfig/sdl2.pc" ] || fail "no wasm libraries in $prefix: run scripts/web.sh once without options"
  if [ ! -f "$gamebuild/build.ninja" ]; then
    emcmake cmake -S "$root" -B "$gamebuild" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache \
      -DTOVALINE_WEB_PREFIX="$prefix" -DTOVALINE_WEB_CONTENT="$linuxbuild/game" -DTOVALINE_WEB_SITE="$out/site" \
      -DTOVALINE_TESTS=OFF -DTOVALINE_DEV_TOOLS=OFF >"$gamebuild-configure.log" 2>&1 ||
      { tail -30 "$gamebuild-configure.log"; fail "configuring the wasm build failed"; }
  fi
  say "compiling the game for wasm in $gamebuild"
  nice -n 10 cmake --build "$gamebuild" -j"$jobs" --target "$@"
}

# Every golden run and every title demo, played by the wasm replay player
# under node and by the Linux one: the lines must be the same, and a golden
# run's line the one its .expect file holds.
golden_runs() {
  local js=$gamebuild/tovaline-replay.js native=$linuxbuild/tools/tovaline-replay game=$linuxbuild/game
  [ -f "$js" ] || fail "no $js: build it first (scripts/web.sh --compile)"
  [ -x "$native" ] || fail "no Linux replay player $native: build the Linux game first"
  local runs=() names=() expect=() f name stage
  for f in "$root"/content/runs/stage*.expect; do
    name=$(basename "$f" .expect)
    runs+=("$root/content/runs/$name.rpy --stage-file $root/content/stages/$name.txt")
    names+=("$name")
    expect+=("$(sed -n 's/^expect //p' "$f")")
  done
  while read -r _ number _ stage; do
    name=$(printf 'stage%02d' "$stage")
    runs+=("$game/dat/tovdemo$number.rpy --stage-file $root/content/stages/$name.txt")
    names+=("demo $number")
    expect+=("")
  done < <(grep '^demo ' "$root/content/runs/demos.txt")
  local i wasm linux passed=0 failed=0
  for i in "${!runs[@]}"; do
    # shellcheck disable=SC2086  # the run's words are the player's arguments
    wasm=$(node --no-experimental-fetch "$js" play ${runs[$i]} --game-dir "$game" 2>&1) || true
    # shellcheck disable=SC2086
    linux=$("$native" play ${runs[$i]} --game-dir "$game" 2>&1) || true
    if [ "$wasm" = "$linux" ] && { [ -z "${expect[$i]}" ] || [ "$wasm" = "${expect[$i]}" ]; }; then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "web.sh: ${names[$i]}: wasm printed '$wasm', Linux '$linux'${expect[$i]:+, expected '${expect[$i]}'}" >&2
    fi
  done
  echo "wasm golden runs: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}

# The page in headless Chromium, driven by puppeteer-core from the npm
# registry (pinned in web/test/package.json; no browser download: Debian's
# Chromium is used).
browser_check() {
  [ -f "$out/site/tovaline.wasm" ] || fail "no page in $out/site: run scripts/web.sh first"
  install_missing chromium
  # Debian's nodejs comes without npm, another node build may bring its own.
  command -v npm >/dev/null || install_missing npm
  local driver=$out/browser
  mkdir -p "$driver"
  if ! cmp -s "$root/web/test/package.json" "$driver/package.json" || [ ! -d "$driver/node_modules/puppeteer-core" ]; then
    cp "$root/web/test/package.json" "$driver/"
    (cd "$driver" && PUPPETEER_SKIP_DOWNLOAD=1 npm install --no-audit --no-fund --ignore-scripts >/dev/null)
  fi
  NODE_PATH=$driver/node_modules node "$root/web/test/browser_test.js" "$out/site" "$out/screenshots" \
    "$linuxbuild/tools/tovaline-replay" "$linuxbuild/game" "$root"
}

install_missing emscripten binaryen nodejs cmake ninja-build pkg-config ccache dpkg-dev make fonts-ipafont-gothic
ensure_deb_src
follow_pins
case $mode in
  check) check_compile; exit 0 ;;
  compile) compile_game tovaline tovaline-replay; exit 0 ;;
  golden) compile_game tovaline-replay; golden_runs; exit 0 ;;
  browser) browser_check; exit 0 ;;
esac
build_libraries
[ "$mode" = libs ] && exit 0
build_linux_content
compile_game tovaline tovaline-replay
golden_runs
say "the page is in $out/site (serve it: scripts/web_serve.sh)"
