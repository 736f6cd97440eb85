#!/usr/bin/env bash
# Proves the Windows build under Wine, after scripts/windows.sh:
#   0. the unit test programs, built for Windows (scripts/windows.sh --tests,
#      run from here), pass under Wine, but for the tests left out below;
#   1. every golden run of content/runs/ and the four title demos print, with
#      tovaline-replay.exe play, exactly the line the Linux build prints
#      (the Windows tool unpacked from the zip into a folder named in
#      Japanese and run from another such folder, without --game-dir: it
#      finds the game of the folder it is in);
#   2. qkconfig.cfg written by the Linux build loads in the Windows build the
#      same way, and the reverse;
#   3. tovaline.exe starts on an Xvfb display, asks its first-run question in
#      its own window (Esc cancels it), shows the title (screenshots in
#      build-win/check/), and it ends when its window is closed;
#   4. folders named in Japanese, as under a Japanese user name: the zip is
#      unpacked into C:\ゲーム\トヴァリン in the Wine prefix, where part 1
#      above runs its tool, reading the runs from C:\ゲーム\走行記録; the
#      game started from another folder by its full path with --data-dir
#      C:\ユーザー\データ answers its first-run question, saves qkconfig.cfg
#      there, and started again reads it back (no question).
# Wine and the X tools are installed when missing. Exits non-zero on the
# first part that fails. Display: $TOVALINE_WIN_DISPLAY (default :93).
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

# Wine passes the command line on in the machine's character set: UTF-8, so
# the Japanese folder names below reach the Windows programs whole. Wine's
# Windows side keeps its code page for Western Europe (1252), which has no
# kana or kanji, as a Windows machine set to a Western language has.
export LC_ALL=C.UTF-8

say() { echo "windows_check: $*"; }
fail() { echo "windows_check: FAIL: $*" >&2; exit 1; }
source "$root/scripts/debian_source.sh"

# Debian 12's Wine: wine64 runs the 64-bit game; the wine package brings the
# wine, wineboot, wineserver and winepath commands.
install_missing wine wine64 xvfb xauth xdotool x11-apps imagemagick unzip
command -v wine >/dev/null || fail "wine did not install"

[ -f "$game/tovaline.exe" ] || fail "no $game/tovaline.exe: run scripts/windows.sh first"
[ -f "$out/tovaline-win64.zip" ] || fail "no $out/tovaline-win64.zip: run scripts/windows.sh first"
[ -x "$linux/tools/tovaline-replay" ] && [ -x "$linux/tools/tovaline-config" ] || fail "no Linux build in $linux"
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
# The zip unpacked under the Wine prefix's C: drive into a folder named in
# Japanese, and the runs and stages copied into another.
drive_c=$WINEPREFIX/drive_c
jp_game=$drive_c/ゲーム/トヴァリン jp_game_win='C:\ゲーム\トヴァリン'
jp_runs=$drive_c/ゲーム/走行記録 jp_runs_win='C:\ゲーム\走行記録'
rm -rf "$drive_c/ゲーム" "$check/unzip"
mkdir -p "$jp_game" "$jp_runs"
unzip -q "$out/tovaline-win64.zip" -d "$check/unzip"
cp -a "$check/unzip/tovaline-win64/." "$jp_game/"
rm -rf "$check/unzip"
cp "$root"/content/runs/*.rpy "$root"/content/stages/*.txt "$jp_runs/"
[ -f "$jp_game/tovaline-replay.exe" ] || fail "the zip holds no tovaline-replay.exe"
say "the zip unpacked into $jp_game_win, the runs and stages copied into $jp_runs_win"

compare() {  # label, linux args..., -- windows args...
  local label=$1; shift
  local largs=() wargs=()
  while [ "$1" != "--" ]; do largs+=("$1"); shift; done
  shift
  wargs=("$@")
  local l w
  l=$("$linux/tools/tovaline-replay" "${largs[@]}" 2>&1) || true
  w=$(cd "$jp_runs" && $wine "$jp_game/tovaline-replay.exe" "${wargs[@]}" 2>&1 | tr -d '\r') || true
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
  # The replay by its full Windows path, the stage by its name in the
  # working folder.
  if ! compare "$name" play "$rpy" --stage-file "$st" "${fps[@]}" --game-dir "$linux/game" -- \
      play "$jp_runs_win\\$name.rpy" --stage-file "$stagefile" "${fps[@]}"; then
    say "$name differs"; mismatches=$((mismatches + 1))
  fi
  want=$(sed -n 's/^expect //p' "$expect")
  got=$(grep "^$name " "$check/replay-lines.txt" | cut -d' ' -f2-)
  if [ -n "$got" ] && [ "$got" != "$want" ]; then say "$name: not the golden line"; mismatches=$((mismatches + 1)); fi
  runs=$((runs + 1))
done
for n in 0 1 2 3; do
  if ! compare "demo$n" play "$linux/game/dat/tovdemo$n.rpy" --game-dir "$linux/game" -- \
      play "$jp_game_win\\dat\\tovdemo$n.rpy"; then
    say "demo $n differs"; mismatches=$((mismatches + 1))
  fi
done
[ $mismatches -eq 0 ] || fail "$mismatches replay lines differ between Linux and Windows"
say "$runs golden runs and 4 demos, played by $jp_game_win\\tovaline-replay.exe from $jp_runs_win: identical lines (build-win/check/replay-lines.txt)"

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

# --- 4. the game in folders named in Japanese -----------------------------------
# Started from another folder by its full path, so it finds its content
# from where it sits; the data folder named on the command line.
jp_data=$drive_c/ユーザー/データ jp_data_win='C:\ユーザー\データ'
question=画面望度選択 title=ノルヴァ街道
rm -rf "$drive_c/ユーザー"
start_jp() {  # log name
  (cd "$check" && exec $wine "$jp_game_win\\tovaline.exe" --data-dir "$jp_data_win" >"$check/$1.txt" 2>&1) &
  game_pid=$!
}
press() {  # key: held over a few frames, as the game reads the keys once a frame
  xdotool keydown "$1"; sleep 0.3; xdotool keyup "$1"; sleep 0.3
}
activate() {  # window name
  window=$(xdotool search --onlyvisible --name "$1" | tail -1)
  xdotool windowactivate "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null || true
}
screen_mode() {  # SCREEN MODE in the data folder's qkconfig.cfg, read by the Linux build from a copy
  rm -rf "$check/jp-cfg" && mkdir -p "$check/jp-cfg"
  cp "$jp_data/qkconfig.cfg" "$check/jp-cfg/"
  "$linux/tools/tovaline-config" print "$check/jp-cfg" | cut -d' ' -f49
}
close_game() {  # what the run was
  activate "$title"
  xdotool key --window "$window" alt+F4
  ends_within "$game_pid" 20 || fail "$1: the game did not end when its window was closed"
  game_pid=
}

start_jp jp-first-run
wait_window "$game_pid" 30 "$question" ||
  fail "no first-run question from $jp_game_win\\tovaline.exe --data-dir $jp_data_win (check/jp-first-run.txt)"
sleep 4
shot jp-first-run-question.png
activate "$question"
press Right  # No: a window
press z
wait_window "$game_pid" 30 "$title" || fail "no game window after the first-run question was answered"
[ -f "$jp_data/qkconfig.cfg" ] || fail "no qkconfig.cfg in $jp_data_win after the first-run question"
[ "$(screen_mode)" = 1 ] || fail "qkconfig.cfg in $jp_data_win does not hold the answer (SCREEN MODE 1)"
sleep 8
shot jp-title.png
close_game "first run"
say "from $jp_game_win with --data-dir $jp_data_win: first-run question answered, qkconfig.cfg saved there (SCREEN MODE 1)"

start_jp jp-second-run
wait_window "$game_pid" 30 "$title" || fail "the second start did not come to the game window (check/jp-second-run.txt)"
! xdotool search --name "$question" >/dev/null 2>&1 || fail "the second start asked the first-run question again"
sleep 3
shot jp-second-run.png
close_game "second run"
[ "$(screen_mode)" = 1 ] || fail "qkconfig.cfg in $jp_data_win changed its SCREEN MODE"
say "started again: the configuration read back from $jp_data_win, no first-run question"
say "all checks passed"
