#!/usr/bin/env bash
# The picture on the screens players have: under virtual X servers of
# 1280x720, 1366x768, 1920x1080 and 3840x2160, the real game in a window
# and full screen, put up by SDL's software renderer on the window's
# framebuffer and (where Mesa draws OpenGL) by OpenGL. A capture of the
# window (xwd) must show the title picture at the expected size and place:
# the first window as big as whole multiples fit the screen, full screen a
# whole multiple where 2x fits and else fitted to the height, 4:3, centred.
# Full screen needs a window manager: a small one (evilwm) runs on each
# virtual screen; without it only the windows are checked.
# Usage: e2e_screen.sh TOVALINE E2E_HELPER GAME_DIR [PNG_DIR]
#   PNG_DIR: keep every capture there as a PNG to look at.
# Exit 77 = skipped.
source "$(dirname "$0")/e2e_lib.sh"
png_dir=${4:-}
here=$(cd "$(dirname "$0")" && pwd)

screens=(1280x720 1366x768 1920x1080 3840x2160)

if [ "${TOVALINE_E2E_INNER:-}" != 1 ]; then
  for tool in xvfb-run xdotool xwd python3; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/deps.sh installs it)"
  done
  [ -n "$helper" ] && [ -x "$helper" ] || skip "the X11 helper was not built (no X11 development files)"
  [ -z "$png_dir" ] || mkdir -p "$png_dir"
  status=0
  for screen in "${screens[@]}"; do
    TOVALINE_E2E_INNER=1 TOVALINE_E2E_SCREEN=$screen \
      xvfb-run -a -s "-screen 0 ${screen}x24 -nolisten tcp" bash "$0" "$@" || status=1
  done
  exit $status
fi

[ -z "$png_dir" ] || png_dir=$(cd "$png_dir" && pwd)
work=$(mktemp -d /tmp/tovaline_e2e_XXXXXX)
wm=""
screen_cleanup() {
  cleanup
  if [ -n "$wm" ]; then kill "$wm" 2>/dev/null; fi
}
trap screen_cleanup EXIT
if command -v evilwm >/dev/null 2>&1; then
  evilwm -fn '*' >/dev/null 2>&1 &
  wm=$!
  sleep 0.5
  kill -0 "$wm" 2>/dev/null || wm=""
fi
screen=$TOVALINE_E2E_SCREEN
sw=${screen%x*}
sh=${screen#*x}

# The expected picture: "X Y W H" in the window, and the window's size.
whole=$((sw / 640 < sh / 480 ? sw / 640 : sh / 480))
[ "$whole" -ge 1 ] || whole=1
expect_window="$((640 * whole)) $((480 * whole)) 0 0 $((640 * whole)) $((480 * whole))"
if [ "$whole" -ge 2 ]; then
  fw=$((640 * whole))
  fh=$((480 * whole))
elif [ $((sw * 3)) -le $((sh * 4)) ]; then
  fw=$sw
  fh=$((sw * 3 / 4))
else
  fh=$sh
  fw=$((sh * 4 / 3))
fi
expect_full="$sw $sh $(((sw - fw) / 2)) $(((sh - fh) / 2)) $fw $fh"

# Starts the game, waits for the title, captures the window, compares and
# closes the game.
check_picture() {
  local renderer=$1 mode=$2 expected=$3 label="$screen $1 $2"
  fresh_folder 48=1 50=1 51=0
  (cd "$work/game" && SDL_RENDER_DRIVER=$renderer TOVALINE_FRAME_LOG=1 exec ./tovaline "--$mode" 2>"$work/stderr") &
  pid=$!
  wait_window "$label" "ノルヴァ街道"
  local used="" got="" waited
  # Captured until the title is up (loading, the logo and the fade-in come
  # first) and shows where expected, for up to 20 seconds.
  for waited in $(seq 1 40); do
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || fail "$label: the game ended"
    used=$(sed -n 's/.*renderer \([a-z0-9_]*\):.*/\1/p' "$work/stderr" | tail -n 1)
    [ "$renderer" != opengl ] || [ -z "$used" ] || [ "$used" = opengl ] || break
    timeout 20 xwd -silent -id "$wid" -out "$work/capture.xwd" || fail "$label: xwd could not capture the window"
    got=$(python3 "$here/xwd_picture.py" "$work/capture.xwd") || fail "$label: the capture could not be read"
    [ "$got" != "$expected" ] || break
  done
  if [ "$renderer" = opengl ] && [ "$used" != opengl ]; then
    echo "$label: SKIPPED (no OpenGL here: renderer '$used')"
  else
    # Later on: the picture holds (no frame of another size between); for
    # the pictures to look at, once the title is up.
    if [ -n "$png_dir" ]; then sleep 5; else sleep 1; fi
    timeout 20 xwd -silent -id "$wid" -out "$work/capture.xwd" || fail "$label: xwd could not capture the window"
    local png=""
    [ -z "$png_dir" ] || png="$png_dir/screen_${screen}_${renderer}_${mode}.png"
    got=$(python3 "$here/xwd_picture.py" "$work/capture.xwd" $png) || fail "$label: the capture could not be read"
    [ "$got" = "$expected" ] ||
      fail "$label: window and picture '$got', expected '$expected' (width height x y w h; renderer $used)"
    echo "$label: window and picture $got after ${waited}/2 s (renderer $used)"
  fi
  timeout 10 "$helper" close-window "$wid" || fail "$label: could not send the close message"
  expect_clean_exit "$label" 30
}

for renderer in software opengl; do
  check_picture "$renderer" window "$expect_window"
  if [ -n "$wm" ]; then
    check_picture "$renderer" fullscreen "$expect_full"
  else
    echo "$screen $renderer fullscreen: SKIPPED (no window manager: evilwm is not installed)"
  fi
done
