#!/usr/bin/env bash
# End-to-end test of the big moments in the real window: the rival's defeat
# (golden run 16) played back from the time-attack replay menu with the
# frame log on. Its slow motion waits 30 ms in each of some 144 frames: each
# of those frames must be shown, and the game must go on at sixty
# afterwards with no burst to make the waits up.
# Usage: e2e_pacing_moments.sh TOVALINE E2E_HELPER GAME_DIR. Exit 77 = skipped.
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb

runs="$(cd "$(dirname "$0")/../../content/runs" && pwd)"
export TOVALINE_FRAME_LOG=1
fresh_folder 48=1 50=1 51=1
mkdir -p "$work/game/replay"
cp "$runs/stage16.rpy" "$work/game/replay/tovrpy16.rpy"
(cd "$work/game" && exec ./tovaline 2>"$work/log") &
pid=$!
wait_window "moments" "ノルヴァ街道"
# The title takes keys once it has faded in (the game's own frames are
# counted from the title on).
for _ in $(seq 1 300); do
  grep -q "^tovaline: frames 120 " "$work/log" && break
  sleep 0.1
done
# TIME ATTACK; the list wraps up to stage 16; its replay plays.
# Each screen fades in before it reads keys.
for key in Down z Up z z; do
  tap "$key"
  sleep 0.7
done
# 2049 frames of the run, with the slow motion's waits, and a little more.
for _ in $(seq 1 60); do
  sleep 1
  held=$(awk '/^tovaline: frames /{ gsub(/[(,]/, " "); for (i = 1; i <= NF; i++) if ($i == "held") h += $(i + 1) } END { print h + 0 }' "$work/log")
  [ "$held" -ge 4000 ] && break
done
sleep 4
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""
# Each log line: frames N (last 60 in W ms, held H ms, presents P us a frame,
# S shown, D dropped, L slowed, R restarts); S and D count from the start.
awk '
  /^tovaline: frames / {
    gsub(/[(),]/, " ")
    for (i = 1; i < NF; i++) {
      if ($i == "in") w = $(i + 1)
      if ($i == "held") h = $(i + 1)
      if ($(i + 1) == "dropped") d = $i
    }
    if (h > 0) { held += h; if (!inside) { d0 = d; inside = 1 } d1 = d; heldFrames += 60; next }
    if (inside && !after) { after = w; d1 = d }
  }
  END {
    if (held < 4000) { print "FAIL: the replay never reached the slow motion (held " held " ms)"; exit 1 }
    printf "slow motion: %d ms held in the %d frames logged with it, %d of them not shown; the next 60 frames in %d ms\n", held, heldFrames, d1 - d0, after
    if (d1 - d0 > heldFrames / 10) { print "FAIL: slow-motion frames left unshown"; exit 1 }
    if (after < 950 || after > 1100) { print "FAIL: the game did not go on at sixty after the slow motion"; exit 1 }
  }' "$work/log" || { cat "$work/log"; exit 1; }
