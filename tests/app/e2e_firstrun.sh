#!/usr/bin/env bash
# End-to-end test of the first-run question on the real game: started in a
# fresh folder with no configuration under a virtual X server, the game
# asks "full screen or window" in a window of its own, captioned 画面望度選択,
# and real key presses answer it:
#   Yes (Z)          -> qkconfig.cfg with SCREEN MODE 0, the game's window
#                       comes up;
#   No (Right, Z)    -> SCREEN MODE 1, the game's window comes up;
#   Cancel (Esc)     -> nothing written, the game ends with status 255 (-1);
#   in English       -> the question is asked in English (its window
#                       captioned "Screen mode"), Esc cancels it.
# (Choosing Cancel with the cursor, Space, closing the window and keys held
# from before are covered on the headless kit by FirstRunQuestionTest.)
# Usage: e2e_firstrun.sh TOVALINE E2E_HELPER GAME_DIR. Exit 77 = skipped.
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb

ask() {
  local label=$1 caption=${2:-画面望度選択}
  fresh_folder
  ls -A "$work/game" >"$work/before"
  start_in_folder "$label" "$caption"
  [ ! -e "$work/game/qkconfig.cfg" ] || fail "$label: a configuration was written before the answer"
  sleep 0.5
  if [ -n "${TOVALINE_E2E_SHOTS:-}" ]; then
    xwd -root -silent | convert xwd:- "$TOVALINE_E2E_SHOTS/firstrun-$label.png" 2>/dev/null
  fi
}

answered() {
  local label=$1 mode=$2
  wait_window "$label" "ノルヴァ街道"
  "$helper" check-config "$work/game/qkconfig.cfg" 48="$mode" 49=0 50=0 51=1 ||
    fail "$label: configuration is not the defaults with SCREEN MODE $mode"
  # A clean end through the window is app.e2e_sdl's; here the game is
  # stopped as soon as its window came up.
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  echo "$label: answered, SCREEN MODE $mode written, the game came up"
}

cancelled() {
  local label=$1
  expect_exit "$label" 15 255
  [ ! -e "$work/game/qkconfig.cfg" ] || fail "$label: a configuration was written"
  ls -A "$work/game" | cmp -s - "$work/before" || fail "$label: the game folder changed"
  echo "$label: nothing written, the game ended"
}

ask "yes"
tap z
answered "yes" 0

ask "no"
tap Right
tap z
answered "no" 1

ask "esc"
tap Escape
cancelled "esc"

E2E_LANGUAGE=en ask "english" "Screen mode"
tap Escape
cancelled "english"
