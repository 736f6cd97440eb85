#!/usr/bin/env bash
# Installs what is missing, builds the game in Release, lays out build/game/
# and starts it there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
cd build/game
exec ./tovaline
