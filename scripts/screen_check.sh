#!/usr/bin/env bash
# The picture on real screens (tests/app/e2e_screen.sh): installs what is
# missing, builds the game in Release and checks the window and full screen
# under virtual X servers of 1280x720, 1366x768, 1920x1080 and 3840x2160,
# through SDL's software renderer and through OpenGL (Mesa). The captures
# are kept as PNG files in build/screen_check/ to look at. About four
# minutes on two cores beyond the build, so it is not part of the test
# command.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
exec bash tests/app/e2e_screen.sh build/game/tovaline build/tests/e2e_helper build/game build/screen_check
