#!/usr/bin/env bash
# The installed layout, end to end:
#   1. cmake --install into a temporary DESTDIR lays out bin/, share/tovaline
#      and the desktop files, which desktop-file-validate and appstreamcli
#      accept;
#   2. the command line: --help, --version, an unknown option;
#   3. the installed tovaline-replay verifies a golden run;
#   4. the installed game, started under a virtual X server from another
#      folder with a fresh HOME, comes up in a window on --window, quits on
#      real keys and leaves its configuration in ~/.local/share/tovaline;
#      nothing under the prefix and nothing in the working folder changed.
# Usage: install_test.sh BUILD_DIR E2E_HELPER SOURCE_DIR. Exit 77 = skipped.
source "$(dirname "$0")/../app/e2e_lib.sh"
build=$1
source_dir=$3
e2e_under_xvfb

# --- 1. Install ----------------------------------------------------------------
dest=$work/dest
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "cmake --install failed"
}
prefix=$dest/usr
for f in bin/tovaline bin/tovaline-replay share/tovaline/dat/ch00.dat share/tovaline/dat/ch40.dat \
  share/tovaline/se share/tovaline/screenshots/stage.png share/tovaline/screenshots/boss.png \
  share/applications/tovaline.desktop share/metainfo/io.github.tovaline.tovaline.metainfo.xml; do
  [ -e "$prefix/$f" ] || fail "install: $f is missing"
done
for n in 16 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${n}x${n}/apps/tovaline.png
  [ -f "$icon" ] || fail "install: no ${n}x${n} icon"
  size=$(file -b "$icon" | grep -o "[0-9]* x [0-9]*" | tr -d " ")
  [ "$size" = "${n}x${n}" ] || fail "install: the ${n}x${n} icon is $size"
done
[ ! -e "$prefix/share/tovaline/replay" ] || fail "install: a replay folder under the prefix"
[ ! -e "$prefix/share/tovaline/qkconfig.cfg" ] || fail "install: a configuration under the prefix"
if command -v desktop-file-validate >/dev/null 2>&1; then
  desktop-file-validate "$prefix/share/applications/tovaline.desktop" || fail "desktop-file-validate"
else
  echo "note: desktop-file-validate is not installed (scripts/deps.sh installs it)"
fi
if command -v appstreamcli >/dev/null 2>&1; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.github.tovaline.tovaline.metainfo.xml" ||
    fail "appstreamcli validate"
else
  echo "note: appstreamcli is not installed (scripts/deps.sh installs it)"
fi
echo "install: layout and desktop files are good"

find "$dest" -printf '%P %y %s %m %T@\n' | sort >"$work/before.txt"
mkdir -p "$work/elsewhere" "$work/home"
cd "$work/elsewhere" || fail "no working folder"
export HOME=$work/home
# Set but empty, as some desktops leave it: the XDG rules say to ignore it
# and use ~/.local/share (not /tovaline).
export XDG_DATA_HOME=

# --- 2. Command line ------------------------------------------------------------
"$prefix/bin/tovaline" --help | grep -q -- '--data-dir' || fail "--help does not name --data-dir"
"$prefix/bin/tovaline" --version | grep -Eq '^tovaline [0-9]+\.[0-9]+' || fail "--version"
"$prefix/bin/tovaline" --bogus >/dev/null 2>"$work/err.txt"
[ $? -eq 2 ] || fail "an unknown option does not end with status 2"
grep -q usage "$work/err.txt" || fail "an unknown option does not print the usage on stderr"
"$prefix/bin/tovaline-replay" --help | grep -q 'tovaline-replay play FILE' || fail "tovaline-replay --help"

# --- 3. The installed run tool verifies a replay -----------------------------
expect_line=$(sed -n 's/^expect //p' "$source_dir/content/runs/stage20.expect")
got=$("$prefix/bin/tovaline-replay" play "$source_dir/content/runs/stage20.rpy" \
  --stage-file "$source_dir/content/stages/stage20.txt") || fail "tovaline-replay play: status $?"
[ "$got" = "$expect_line" ] || fail "tovaline-replay play printed '$got', not '$expect_line'"
echo "replay: the installed tool verifies stage 20's golden run"

# --- 4. The installed game under X ------------------------------------------
game_exe=$prefix/bin/tovaline
"$game_exe" --window 2>"$work/game.err" &
pid=$!
wait_window "game" "ノルヴァ街道"
state=$HOME/.local/share/tovaline
[ -d "$state/replay" ] || fail "game: no state folder with replay/ at $state"
# UP and JUMP together on the title choose QUIT GAME.
for _ in $(seq 1 60); do
  kill -0 "$pid" 2>/dev/null || break
  x keydown --delay 0 Up z
  sleep 0.25
  x keyup --delay 0 z Up
  sleep 0.75
done
expect_clean_exit "game" 30
# The first run asked nothing: --window answered the screen-mode question.
"$helper" check-config "$state/qkconfig.cfg" 48=1 || fail "game: no whole configuration in $state"
echo "game: configuration saved in the player's data folder"

find "$dest" -printf '%P %y %s %m %T@\n' | sort >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" || fail "something under the prefix changed"
[ -z "$(ls -A "$work/elsewhere")" ] || fail "files were written into the working folder: $(ls -A "$work/elsewhere")"
echo "PASS"
