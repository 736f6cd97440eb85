#!/usr/bin/env bash
# End-to-end test of the real game on the SDL2 backend. Under a virtual X
# server, in a temporary copy of the game folder with a saved configuration:
#   1. the game comes up with its caption, takes real key presses (UP and
#      JUMP together choose QUIT GAME on the title) and ends with status 0;
#   2. the game comes up, takes a key, is closed through its window (the
#      WM_DELETE_WINDOW message a window manager sends) and ends with 0.
#   On a machine without a graphics card the OpenGL libraries (llvmpipe,
#   tens of megabytes) must never be loaded: SDL's software renderer
#   puts the picture up.
# Each time the configuration file must be left whole: 640 bytes, scrambled
# anew, the settings as they were.
# Usage: e2e_sdl.sh TOVALINE E2E_HELPER GAME_DIR. Exit 77 = skipped.
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb

# --- 1. Real keys: UP and JUMP together on the title choose QUIT GAME ------
# Key presses before the title takes input (loading, logo sweep, fade-in)
# are ignored, so the chord is repeated until the game ends.
start_game "keys" 48=1 50=1 51=0
if [ ! -e /dev/dri ] && [ ! -e /dev/nvidiactl ]; then
  ! grep -qE 'libGL|_dri\.so|libLLVM' "/proc/$pid/maps" ||
    fail "keys: OpenGL was loaded on a machine without a graphics card"
fi
pressed=0
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  x keydown --delay 0 Up z
  sleep 0.25
  x keyup --delay 0 z Up
  pressed=$((pressed + 1))
  sleep 0.75
done
[ "$pressed" -gt 0 ] || fail "keys: the game ended before any key was pressed"
expect_clean_exit "keys" 30
"$helper" check-config "$work/game/qkconfig.cfg" 48=1 50=1 51=0 3=16 4=32 5=4096 ||
  fail "keys: configuration file is not whole"
! ls "$work/game" | grep -q '\.tmp$' || fail "keys: a temporary file was left"
echo "keys: ended with status 0 after $pressed key chord(s)"

# --- 2. Closed through its window ------------------------------------------
start_game "close" 48=1 50=0 51=1 60=4
sleep 2
x keydown --delay 0 Down
sleep 0.2
x keyup --delay 0 Down
kill -0 "$pid" 2>/dev/null || fail "close: the game ended before it was closed"
timeout 10 "$helper" close-window "$wid" || fail "close: could not send the close message"
expect_clean_exit "close" 30
"$helper" check-config "$work/game/qkconfig.cfg" 48=1 50=0 51=1 60=4 ||
  fail "close: configuration file is not whole"
echo "close: ended with status 0"

