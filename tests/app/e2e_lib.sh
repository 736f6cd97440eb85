# Shared by the end-to-end scripts of the real game on the SDL2 backend:
# the checks that skip, the virtual X server, a temporary copy of the game
# folder, and starting and ending the game. Sourced with the script's own
# arguments: TOVALINE E2E_HELPER GAME_DIR (the install test: BUILD_DIR
# E2E_HELPER SOURCE_DIR). Exit 77 = skipped.
set -uo pipefail

game_exe=${1:-}
helper=${2:-}
game_dir=${3:-}
e2e_script=$0
e2e_args=("$@")

skip() {
  echo "SKIPPED: $*"
  exit 77
}

fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs the calling script again under its own virtual X server.
e2e_under_xvfb() {
  if [ "${TOVALINE_E2E_INNER:-}" != 1 ]; then
    command -v xvfb-run >/dev/null 2>&1 || skip "xvfb-run is not installed (scripts/deps.sh installs it)"
    command -v xdotool >/dev/null 2>&1 || skip "xdotool is not installed (scripts/deps.sh installs it)"
    [ -n "$helper" ] && [ -x "$helper" ] || skip "the X11 helper was not built (no X11 development files)"
    export TOVALINE_E2E_INNER=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$e2e_script" "${e2e_args[@]}"
  fi
  work=$(mktemp -d /tmp/tovaline_e2e_XXXXXX)
  trap cleanup EXIT
}

pid=""
work=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill -9 "$pid" 2>/dev/null; fi
  [ -n "$work" ] && rm -rf "$work"
}

# The graphics and sound libraries keep a few allocations until exit; leak
# reports of a sanitizer build are for the headless tests, not for them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
export SDL_AUDIODRIVER=dummy

x() { timeout 10 xdotool "$@" >/dev/null 2>&1; }

# A fresh copy of the game folder in $work/game; with assignments
# (WORD=VALUE ...) a saved configuration, without them none (a first run).
fresh_folder() {
  [ -x "$game_exe" ] || fail "no game executable at '$game_exe'"
  rm -rf "$work/game"
  mkdir -p "$work/game"
  # The game only reads dat/ and se/; replay/ and the configuration are
  # its own to write.
  local entry
  for entry in "$game_dir"/*; do
    case "$(basename "$entry")" in
      dat | se) ln -s "$(cd "$entry" && pwd)" "$work/game/$(basename "$entry")" ;;
      replay) cp -r "$entry" "$work/game/replay" ;;
    esac
  done
  cp "$game_exe" "$work/game/tovaline"
  # The game in Japanese, whatever this machine's language (the captions
  # waited for are the Japanese ones); E2E_LANGUAGE=en chooses English.
  printf '%s\n' "${E2E_LANGUAGE:-ja}" >"$work/game/qklang.cfg"
  if [ "$#" -gt 0 ]; then
    "$helper" write-config "$work/game/qkconfig.cfg" "$@" || fail "could not write the configuration"
  fi
}

# Starts the game in $work/game (stderr to $work/stderr) and waits for its
# window with the caption $2; sets pid and wid.
start_in_folder() {
  (cd "$work/game" && exec ./tovaline 2>"$work/stderr") &
  pid=$!
  wait_window "$@"
}

# Waits for a visible window of the game with the caption $2 (another
# caption, such as the first-run question's, is waited out); sets wid and
# gives the window the keyboard.
wait_window() {
  local label=$1 want_caption=$2 caption=""
  # Polled rather than "search --sync": a search can end early with an X
  # error when some window vanishes while it looks (SDL makes and drops
  # helper windows as it starts).
  wid=""
  for _ in $(seq 1 600); do
    wid=$(timeout 10 xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1)
    if [ -n "$wid" ]; then
      caption=$(timeout 10 "$helper" window-name "$wid" 2>/dev/null)
      [ "$caption" = "$want_caption" ] && break
    fi
    wid=""
    kill -0 "$pid" 2>/dev/null || fail "$label: the game ended before its window appeared"
    sleep 0.1
  done
  [ -n "$wid" ] || fail "$label: no window captioned '$want_caption' appeared (last seen: '$caption')"
  # Keyboard focus for the XTest key events. No xdotool call may hang the
  # test: each has a time limit.
  x mousemove --window "$wid" 20 20
  x windowfocus --sync "$wid" || x windowfocus "$wid"
  echo "$label: window $wid is up"
}

# Starts the game in a fresh copy of the folder with a saved configuration.
start_game() {
  local label=$1
  shift
  fresh_folder "$@"
  start_in_folder "$label" "ノルヴァ街道"
}

# Waits up to $2 seconds for the game to end and checks its status is $3
# (default 0).
expect_exit() {
  local label=$1 limit=$2 want=${3:-0} waited=0
  while kill -0 "$pid" 2>/dev/null; do
    [ "$waited" -lt "$((limit * 10))" ] || fail "$label: the game did not end"
    sleep 0.1
    waited=$((waited + 1))
  done
  wait "$pid"
  local status=$?
  pid=""
  [ "$status" -eq "$want" ] || fail "$label: exit status $status, expected $want"
}
expect_clean_exit() { expect_exit "$1" "$2" 0; }

# Taps a key (or several together) on the focused window.
tap() {
  x keydown --delay 0 "$@"
  sleep 0.15
  x keyup --delay 0 "$@"
  sleep 0.15
}
