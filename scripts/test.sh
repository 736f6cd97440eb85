#!/usr/bin/env bash
# Installs what is missing, then builds and runs the whole test suite twice
# (a Release build, and a build with AddressSanitizer and
# UndefinedBehaviorSanitizer), checks that the game's sources compile for
# Windows and for the browser, and ends with a short bounded run of the fuzz
# targets (TOVALINE_FUZZ_SECONDS per target, default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

echo "== Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== Windows build check: every source compiled for Windows against the pinned libraries' headers"
# The whole Windows build (libraries, game, zip, proof under Wine) is
# scripts/windows.sh and scripts/windows_check.sh; it takes too long for
# this command, but a change that breaks the Windows sources fails here.
bash scripts/windows.sh --check

echo "== Browser build check: every source compiled for wasm against the pinned libraries' headers"
# The whole browser build (libraries, page, golden runs under node, proof
# in headless Chromium) is scripts/web.sh and scripts/web.sh --browser; its
# libraries take too long to build here, but a change that breaks the wasm
# sources fails here, and where a machine has the libraries cached in
# build-web/ the golden runs are played under node as well.
bash scripts/web.sh --check
if [ -f build-web/prefix/lib/pkgconfig/sdl2.pc ]; then
  bash scripts/web.sh --golden
fi

echo "== Sanitizer build (ASan+UBSan) and tests"
# Only what the tests run is built here, with line-table debug information
# (enough for the sanitizers' stack traces); the generated art and audio
# are copied from the Release tree rather than synthesized again under the
# sanitizers (the tools tests still run the instrumented generators).
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVALINE_SANITIZE=ON \
  -DTOVALINE_DEV_TOOLS=OFF -DTOVALINE_CONTENT_FROM="$PWD/build/game" \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== Fuzz targets (clang, libFuzzer, ASan+UBSan): every corpus, then a short fuzz each"
# Each target plays its seed corpus (tests/fuzz/corpus/, regression cases
# included) and fuzzes until its seconds are up; any crash, leak, hang or
# sanitizer report fails the run. The targets draw with the art built above.
cmake -S tests/fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
cmake --build build-fuzz -j "$jobs"
rm -rf build-fuzz/grown build-fuzz/artifacts build-fuzz/logs build-fuzz/tmp
TOVALINE_FUZZ_GAME_DIR="$PWD/build/game" tests/fuzz/run_fuzz.sh build-fuzz "${TOVALINE_FUZZ_SECONDS:-10}"
