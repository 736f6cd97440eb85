#!/usr/bin/env bash
# Proves the Windows build under Wine, after scripts/windows.sh:
#   0. the unit test programs, built for Windows (scripts/windows.sh --tests,
#      run from here), pass under Wine, but for the tests left out below;
#   1. every golden run of content/runs/ and the four title demos print, with
#      tovaline-replay.exe play, exactly the line the Linux build prints
#      (the Windows tool run from another folder, without --game-dir: it
#      finds the game of the folder it is in);
#   2. qkconfig.cfg written by the Linux build loads in the Windows build the
#      same way, and the reverse;
#   3. tovaline.exe starts on an Xvfb display, asks its first-run question in
#      its own window (Esc cancels it), shows the title (screenshots in
#      build-win/check/), and it ends when its window is closed.
# Exits non-zero on the first part that fails. Display: $TOVALINE_WIN_DISPLAY
# (default :93).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-win
game=$out/tovaline-win64
linux=$root/build
check=$out/check
display=${TOVALINE_WIN_DISPLAY:-:93}
export WINEPREFIX=${WINEPREFIX:-$out/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

say() { echo "windows_check: $*"; }
fail() { echo "windows_check: FAIL: $*" >&2; exit 1; }

[ -f "$game/tovaline.exe" ] || fail "no $game/tovaline.exe: run scripts/windows.sh first"
[ -x "$linux/tools/tovaline-replay" ] || fail "no Linux build in $linux"
command -v wine >/dev/null || fail "wine is not installed (scripts/windows.sh installs it)"
mkdir -p "$check"
wine=wine
command -v wine64 >/dev/null && wine=wine64
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  say "creating the Wine prefix"
  wineboot -i >/dev/null 2>&1 || true
fi
wineserver -w 2>/dev/null || true

# --- 0. unit tests ----------------------------------------------------------------
# Tests left out under Wine, and why.
left_out=(
  # Where an installed Linux game keeps the player's data follows
  # XDG_DATA_HOME and HOME; on Windows SDL asks the shell for AppData.
  PathsTest.LayoutFollowsWhereTheContentIs
  PathsTest.UnusableStateFolderTurnsSavingOff
  PathsTest.PlayerDataFolderFollowsTheXdgRules
  # Symbolic links are followed on Linux only (Windows players do not make
  # them: that needs administrator rights).
  FilesTest.LinksAreWrittenThroughToTheirTarget
  # They run the content generators and the stage tool, Linux build tools
  # that the Windows build does not make.
  AudioGenerator.RebuildsIdenticalBytes
  AudioGenerator.RefusesBadSourcesWithoutCrashing
  ArtSheets.GeneratorRebuildsTheSameBytes
  'StagetoolRun.*'
)
"$root/scripts/windows.sh" --tests >"$check/tests-build.log" 2>&1 || { tail -30 "$check/tests-build.log" >&2; fail "the test programs do not build for Windows"; }
filter=-$(IFS=:; echo "${left_out[*]}")
passed=0 skipped=0 failed=0
for exe in "$out"/tests/tests/test_*.exe; do
  group=$(basename "$exe" .exe)
  log=$check/$group.txt
  (cd "$out/tests/tests" && $wine "./$group.exe" --gtest_filter="$filter" 2>&1 | tr -d '\r' >"$log") || true
  ran=$(sed -n 's/^\[==========\] \([0-9]*\) tests\? from .* ran\..*/\1/p' "$log")
  p=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\..*/\1/p' "$log")
  k=$(sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log")
  f=$(sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:.*/\1/p' "$log")
  if [ -z "$ran" ]; then
    say "$group: did not finish (build-win/check/$group.txt)"; failed=$((failed + 1)); continue
  fi
  passed=$((passed + ${p:-0})) skipped=$((skipped + ${k:-0})) failed=$((failed + ${f:-0}))
  say "$group: ${p:-0} passed, ${k:-0} skipped, ${f:-0} failed"
  [ "${f:-0}" -eq 0 ] || grep '^\[  FAILED  \] [A-Za-z]' "$log" | sort -u >&2
done
[ $failed -eq 0 ] || fail "$failed unit tests fail under Wine (logs in build-win/check/)"
say "unit tests under Wine: $passed passed, $skipped skipped by themselves, ${#left_out[@]} patterns left out"

# --- 1. golden runs and demos -------------------------------------------------
compare() {  # label, linux args..., -- windows args...
  local label=$1; shift
  local largs=() wargs=()
  while [ "$1" != "--" ]; do largs+=("$1"); shift; done
  shift
  wargs=("$@")
  local l w
  l=$("$linux/tools/tovaline-replay" "${largs[@]}" 2>&1) || true
  w=$(cd "$check" && $wine "$game/tovaline-replay.exe" "${wargs[@]}" 2>&1 | tr -d '\r') || true
  if [ "$l" != "$w" ]; then
    echo "  linux:   $l" >&2
    echo "  windows: $w" >&2
    return 1
  fi
  echo "$label $w" >>"$check/replay-lines.txt"
}
: >"$check/replay-lines.txt"
runs=0 mismatches=0
for expect in "$root"/content/runs/stage*.expect; do
  name=$(basename "$expect" .expect)
  stagefile=$(sed -n 's/^stage-file //p' "$expect")
  fps=()
  grep -q '^fps30 yes' "$expect" && fps=(--fps30)
  rpy=$root/content/runs/$name.rpy
  st=$root/content/stages/$stagefile
  if ! compare "$name" play "$rpy" --stage-file "$st" "${fps[@]}" --game-dir "$linux/game" -- \
      play "$rpy" --stage-file "$st" "${fps[@]}"; then
    say "$name differs"; mismatches=$((mismatches + 1))
  fi
  want=$(sed -n 's/^expect //p' "$expect")
  got=$(grep "^$name " "$check/replay-lines.txt" | cut -d' ' -f2-)
  if [ -n "$got" ] && [ "$got" != "$want" ]; then say "$name: not the golden line"; mismatches=$((mismatches + 1)); fi
  runs=$((runs + 1))
done
for n in 0 1 2 3; do
  if ! compare "demo$n" play "$linux/game/dat/tovdemo$n.rpy" --game-dir "$linux/game" -- \
      play "$game/dat/tovdemo$n.rpy"; then
    say "demo $n differs"; mismatches=$((mismatches + 1))
  fi
done
[ $mismatches -eq 0 ] || fail "$mismatches replay lines differ between Linux and Windows"
say "$runs golden runs and 4 demos: identical lines (build-win/check/replay-lines.txt)"

# --- 2. configuration files both ways -------------------------------------------
cfg_linux=$check/cfg-linux cfg_win=$check/cfg-win
wincfg=$out/game/game/tovaline-config.exe
rm -rf "$cfg_linux" "$cfg_win" && mkdir -p "$cfg_linux" "$cfg_win"
"$linux/tools/tovaline-config" write "$cfg_linux"
($wine "$wincfg" write "$(winepath -w "$cfg_win")" >/dev/null 2>&1)
for from in linux win; do
  dir=$check/cfg-$from
  cp "$dir/qkconfig.cfg" "$dir/written.cfg"
  a=$("$linux/tools/tovaline-config" print "$dir")
  cp "$dir/written.cfg" "$dir/qkconfig.cfg"
  b=$($wine "$wincfg" print "$(winepath -w "$dir")" 2>&1 | tr -d '\r')
  [ -n "$a" ] && [ "$a" = "$b" ] || fail "qkconfig.cfg written by the $from build reads differently"
done
say "qkconfig.cfg: Linux -> Windows and Windows -> Linux read the same record"

# --- 3. the game in a window ----------------------------------------------------
xvfb_pid=
game_pid=
finish() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap finish EXIT
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
sleep 2
export DISPLAY=$display
shot() { xwd -root -display "$display" -silent | convert xwd:- "$check/$1"; }
wait_window() {  # wine process id, seconds
  local i
  for ((i = 0; i < $2 * 2; i++)); do
    kill -0 "$1" 2>/dev/null || return 1
    xdotool search --onlyvisible --name "$3" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  return 1
}
ends_within() {  # pid, seconds
  local i
  for ((i = 0; i < $2 * 2; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.5
  done
  return 1
}

# First run, no configuration: the screen-mode question in the game's window.
first=$check/first-run
rm -rf "$first" && cp -r "$game" "$first"
(cd "$first" && exec $wine ./tovaline.exe >/dev/null 2>&1) &
game_pid=$!
wait_window "$game_pid" 30 "." || fail "no window on the first run"
sleep 3
shot first-run-question.png
# The game reads the keys' state once a frame: hold Esc over a few frames.
window=$(xdotool search --onlyvisible --name "." | tail -1)
xdotool windowactivate "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
xdotool keydown Escape; sleep 0.3; xdotool keyup Escape
ends_within "$game_pid" 15 || fail "the game did not end when its first-run question was cancelled"
game_pid=
[ ! -f "$first/qkconfig.cfg" ] || fail "a cancelled first run wrote qkconfig.cfg"
say "first run: the question shown (check/first-run-question.png), cancelled with Esc, the game ended"

# With the Linux build's configuration (windowed): the title.
play=$check/play
rm -rf "$play" && cp -r "$game" "$play"
cp "$cfg_linux/written.cfg" "$play/qkconfig.cfg"
(cd "$play" && exec $wine ./tovaline.exe >/dev/null 2>&1) &
game_pid=$!
wait_window "$game_pid" 30 "." || fail "no game window"
sleep 12
shot title.png
window=$(xdotool search --onlyvisible --name "." | tail -1)
xdotool windowactivate "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
xdotool key --window "$window" alt+F4
ends_within "$game_pid" 20 || fail "the game did not end when its window was closed"
game_pid=
say "title shown (check/title.png); closing the window ended the game"
say "all checks passed"
