#!/usr/bin/env bash
# The installed layout, end to end:
#   1. cmake --install into a temporary DESTDIR lays out the programs in the
#      configured BINDIR (games by default), share/tovaline with only the
#      generated content (a stage saved into the build's game folder stays
#      out), the window icon, the fall-back font, the manual pages and the
#      desktop files, which desktop-file-validate and appstreamcli accept;
#   2. the command line: --help, --version, an unknown option;
#   3. the installed tovaline-replay finds the content from BINDIR and
#      verifies a golden run;
#   4. the installed game, started under a virtual X server from another
#      folder with a fresh HOME, comes up in a window with its icon on
#      --window, quits on real keys and leaves its configuration in
#      ~/.local/share/tovaline; nothing under the prefix and nothing in the
#      working folder changed;
#   5. with no font known to the system the installed game draws its
#      Japanese lines with the face it ships, and says so.
# Usage: install_test.sh BUILD_DIR E2E_HELPER SOURCE_DIR BINDIR. Exit 77 = skipped.
source "$(dirname "$0")/../app/e2e_lib.sh"
build=$1
source_dir=$3
bindir=${4:-games}
e2e_under_xvfb

# --- 1. Install ----------------------------------------------------------------
dest=$work/dest
# A stage saved with the editor into the build's game folder is the
# developer's, not the game's.
saved_stage=$build/game/dat/ch99.dat
[ ! -e "$saved_stage" ] || fail "$saved_stage exists before the test"
echo "edited" >"$saved_stage"
DESTDIR=$dest cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1
status=$?
rm -f "$saved_stage"
[ $status -eq 0 ] || {
  cat "$work/install.log"
  fail "cmake --install failed"
}
prefix=$dest/usr
for f in "$bindir/tovaline" "$bindir/tovaline-replay" share/tovaline/dat/ch00.dat share/tovaline/dat/ch40.dat \
  share/tovaline/dat/tovdemo0.rpy share/tovaline/se/se01.wav share/tovaline/icon.png \
  share/tovaline/screenshots/stage.png share/tovaline/screenshots/boss.png \
  share/man/man6/tovaline.6.gz share/man/man6/tovaline-replay.6.gz \
  share/doc/tovaline/copyright share/doc/tovaline/changelog.gz \
  share/applications/tovaline.desktop share/metainfo/io.github.tovaline.tovaline.metainfo.xml; do
  [ -e "$prefix/$f" ] || fail "install: $f is missing"
done
[ ! -e "$prefix/share/tovaline/dat/ch99.dat" ] || fail "install: a stage saved into the build's game folder"
# The font is a link to the system's face (the package depends on it),
# which the link reaches once installed under /usr. In the DESTDIR the face
# is laid where the font package puts it, as on a machine with both.
font=$prefix/share/tovaline/fonts/ipag.ttf
[ -L "$font" ] || fail "install: no link share/tovaline/fonts/ipag.ttf"
face=$(realpath -m "/usr/share/tovaline/fonts/$(readlink "$font")")
[ -f "$face" ] || fail "install: the font link leads nowhere: $(readlink "$font")"
mkdir -p "$dest$(dirname "$face")" && cp "$face" "$dest$face" || fail "cannot lay the face into the DESTDIR"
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
"$prefix/$bindir/tovaline" --help | grep -q -- '--data-dir' || fail "--help does not name --data-dir"
"$prefix/$bindir/tovaline" --version | grep -Eq '^tovaline [0-9]+\.[0-9]+' || fail "--version"
"$prefix/$bindir/tovaline" --bogus >/dev/null 2>"$work/err.txt"
[ $? -eq 2 ] || fail "an unknown option does not end with status 2"
grep -q usage "$work/err.txt" || fail "an unknown option does not print the usage on stderr"
"$prefix/$bindir/tovaline-replay" --help | grep -q 'tovaline-replay play FILE' || fail "tovaline-replay --help"
[ "$("$prefix/$bindir/tovaline-replay" --version)" = "$("$prefix/$bindir/tovaline" --version | sed 's/^tovaline/tovaline-replay/')" ] ||
  fail "tovaline-replay --version"

# --- 3. The installed run tool verifies a replay -----------------------------
expect_line=$(sed -n 's/^expect //p' "$source_dir/content/runs/stage20.expect")
got=$("$prefix/$bindir/tovaline-replay" play "$source_dir/content/runs/stage20.rpy" \
  --stage-file "$source_dir/content/stages/stage20.txt") || fail "tovaline-replay play: status $?"
[ "$got" = "$expect_line" ] || fail "tovaline-replay play printed '$got', not '$expect_line'"
echo "replay: the installed tool verifies stage 20's golden run"

# --- 4. The installed game under X ------------------------------------------
game_exe=$prefix/$bindir/tovaline
"$game_exe" --window 2>"$work/game.err" &
pid=$!
wait_window "game" "ノルヴァ街道"
icon=$("$helper" window-icon "$wid")
[ "$icon" = 64x64 ] || fail "game: the window's icon is '$icon', not the shipped 64x64 one"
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

# --- 5. No Japanese font on the system ---------------------------------------
# A fontconfig that knows no font at all: the game takes the face it ships.
cat >"$work/no-fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig><dir>/nonexistent</dir><cachedir>/nonexistent</cachedir></fontconfig>
CONF
FONTCONFIG_FILE=$work/no-fonts.conf "$game_exe" --window 2>"$work/nofont.err" &
pid=$!
wait_window "game without system fonts" "ノルヴァ街道"
"$helper" close-window "$wid" || fail "could not close the window"
expect_clean_exit "game without system fonts" 30
grep -q "no Japanese font on this system; using .*/share/tovaline/fonts/ipag.ttf" "$work/nofont.err" ||
  fail "game: no word of the shipped font: $(cat "$work/nofont.err")"
echo "game: the shipped font stands in for a missing system one"
echo "PASS"
