#!/usr/bin/env bash
# End-to-end test of the frame rate of the real game under a virtual X
# server, whose driver does not wait for vertical blanks: in VSYNC and in
# TIMER mode the game must end 60 frames a second (59 to 61) of the test's
# own clock. With TOVALINE_FRAME_LOG set the game writes a line to stderr
# every sixtieth frame; the test stamps each line as it arrives.
# Usage: e2e_pacing.sh TOVALINE E2E_HELPER GAME_DIR. Exit 77 = skipped.
source "$(dirname "$0")/e2e_lib.sh"
e2e_under_xvfb

export TOVALINE_FRAME_LOG=1
span=6  # seconds measured, after two of settling

# Each frame line with the time it arrived; the pace chosen goes to stdout.
stamp_lines() {
  local line
  while IFS= read -r line; do
    case "$line" in
      "tovaline: frames "*) echo "$(date +%s.%N) ${line#tovaline: frames }" ;;
      "tovaline: display "*) echo "$1: ${line#tovaline: }" >&2 ;;
    esac
  done
}

measure() {
  local label=$1
  shift
  fresh_folder "$@"
  local stamps="$work/stamps"
  : >"$stamps"
  (cd "$work/game" && exec ./tovaline 2> >(stamp_lines "$label" >>"$stamps")) &
  pid=$!
  # Loading comes first; the span is counted from the first frame line.
  local waited=0
  while [ ! -s "$stamps" ]; do
    [ "$waited" -lt 300 ] || fail "$label: no frame line within 30 s"
    kill -0 "$pid" 2>/dev/null || fail "$label: the game ended early"
    sleep 0.1
    waited=$((waited + 1))
  done
  sleep $((span + 4))
  kill -0 "$pid" 2>/dev/null || fail "$label: the game ended early"
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  pid=""
  sleep 0.2
  # The first stamp past two seconds and the last one at least $span later.
  # Each line also tells how many milliseconds of the game's own counter
  # the last 60 frames took, timed as the meter times them: the meter shows
  # 60.00 (59.90 to 60.10) for 999 to 1001. A loaded machine may make the
  # odd window read high or low, so the middle reading must be in range.
  awk -v span="$span" -v label="$label" '
    NR == 1 { t0 = $1 }
    $1 - t0 >= 2 && !start { start = $1; f0 = $2 }
    start && !t1 { n++; w[n] = $6 + 0 }
    start && $1 - start >= span { t1 = $1; f1 = $2 }
    END {
      if (!start || !t1) { print "FAIL: " label ": too few frame lines (" NR " in " $1 - t0 " s)"; exit 1 }
      rate = (f1 - f0) / (t1 - start)
      for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (w[j] < w[i]) { x = w[i]; w[i] = w[j]; w[j] = x }
      ok = 0
      for (i = 1; i <= n; i++) if (w[i] >= 999 && w[i] <= 1001) ok++
      median = w[int((n + 1) / 2)]
      printf "%s: %d frames in %.3f s = %.2f a second; meter windows %d to %d ms, middle %d, %d of %d read 59.90-60.10\n", label, f1 - f0, t1 - start, rate, w[1], w[n], median, ok, n
      if (rate < 59 || rate > 61) { print "FAIL: " label ": not 60 frames a second"; exit 1 }
      if (median < 999 || median > 1001) { print "FAIL: " label ": the meter does not read 60.00"; exit 1 }
    }' "$stamps" || exit 1
}

measure "vsync" 48=1 50=0 51=1
measure "timer" 48=1 50=1 51=1
