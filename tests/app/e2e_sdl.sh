#!/usr/bin/env bash
# End-to-end test of the real game on the SDL2 backend. Under a virtual X
# server, in a temporary copy of the game folder with a saved configuration:
#   1. the game comes up with its caption, takes real key presses (UP and
#      JUMP together choose QUIT GAME on the title) and ends with status 0;
#   2. the game comes up, takes a key, is closed through its window (the
#      WM_DELETE_WINDOW message a window manager sends) and ends with 0.
# Each time the configuration file must be left whole: 640 bytes, scrambled
# anew, the settings as they were.
# Usage: e2e_sdl.sh TOVALINE E2E_HELPER GAME_DIR. Exit 77 = skipped.
set -uo pipefail

game_exe=${1:-}
helper=${2:-}
game_dir=${3:-}

skip() {
  echo "SKIPPED: $*"
  exit 77
}

if [ "${TOVALINE_E2E_INNER:-}" != 1 ]; then
  command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed (scripts/deps.sh installs it)"
  command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (scripts/deps.sh installs it)"
  [ -n "$helper" ] && [ -x "$helper" ] || skip "the X11 helper was not built (no X11 development files)"
  [ -x "$game_exe" ] || { echo "FAIL: no game executable at '$game_exe'"; exit 1; }
  export TOVALINE_E2E_INNER=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

work=$(mktemp -d /tmp/tovaline_e2e_XXXXXX)
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The graphics and sound libraries keep a few allocations until exit; leak
# reports of a sanitizer build are for the headless tests, not for them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy

x() { timeout 10 xdotool "$@" >/dev/null 2>&1; }

# Starts the game in a fresh copy of the folder; sets pid and wid.
start_game() {
  local label=$1
  shift
  rm -rf "$work/game"
  mkdir -p "$work/game"
  cp -r "$game_dir"/. "$work/game/"
  cp "$game_exe" "$work/game/tovaline"
  "$helper" write-config "$work/game/qkconfig.cfg" "$@" || fail "$label: could not write the configuration"
  (cd "$work/game" && exec ./tovaline) &
  pid=$!
  # Polled rather than "search --sync": a search can end early with an X
  # error when some window vanishes while it looks (SDL makes and drops
  # helper windows as it starts).
  wid=""
  for _ in $(seq 1 600); do
    wid=$(timeout 10 xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    [ -n "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "$label: the game ended before its window appeared"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "$label: no window appeared"
  local caption
  caption=$(timeout 10 "$helper" window-name "$wid") || fail "$label: window has no caption"
  [ "$caption" = "ノルヴァ街道" ] || fail "$label: caption is '$caption'"
  # Keyboard focus for the XTest key events. No xdotool call may hang the
  # test: each has a time limit.
  x mousemove --window "$wid" 20 20
  x windowfocus --sync "$wid" || x windowfocus "$wid"
  echo "$label: window $wid is up"
}

# Waits up to $2 seconds for the game to end and checks its status is 0.
expect_clean_exit() {
  local label=$1 limit=$2 waited=0
  while kill -0 "$pid" 2>/dev/null; do
    [ "$waited" -lt "$((limit * 10))" ] || fail "$label: the game did not end"
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq 0 ] || fail "$label: exit status $status"
}

# --- 1. Real keys: UP and JUMP together on the title choose QUIT GAME ------
# Key presses before the title takes input (loading, logo sweep, fade-in)
# are ignored, so the chord is repeated until the game ends.
start_game "keys" 48=1 50=1 51=0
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
[ ! -e "$work/game/qkconfig.cfg.tmp" ] || fail "keys: a temporary file was left"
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

