#!/usr/bin/env bash
# Source coverage of the fuzz targets from their corpora: builds the targets
# with clang's profile counters (build-fuzz-cov/), plays every input of
# each target's corpus once, and prints for each target the line and branch
# coverage of the code it aims at.
#
#   scripts/fuzz_coverage.sh [corpus root] [target...]
#
# The corpus root holds <target>/ folders (default tests/fuzz/corpus); a
# second root can be given in FUZZ_COVERAGE_EXTRA (e.g. build-fuzz/grown,
# what a campaign found). Targets default to every target of the table
# below. Needs clang and llvm-profdata / llvm-cov (Debian's llvm-14, which
# this script installs when they are missing).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
corpus="$(cd "${1:-$root/tests/fuzz/corpus}" && pwd)"
[ $# -gt 0 ] && shift
build="$root/build-fuzz-cov"

# Target, then the sources (under src/) whose coverage it reports.
targets_table=(
  "config    app/config.cpp"
  "menus     menus app/config.cpp"
  "stage     stage/stagemap.cpp stage/mapdraw.cpp"
  "stagetext stage/stagetext.cpp"
  "play      stage replay/replay.cpp replay/replay_run.cpp flow/runstage.cpp"
  "replay    replay/replay.cpp platform/input.cpp"
  "image     platform/images.cpp platform/png_decode.cpp"
  "sound     platform/audio_decode.cpp platform/mixer.cpp"
)

tool() {
  for name in "$1" "$1-14"; do
    if command -v "$name" >/dev/null 2>&1; then echo "$name"; return; fi
  done
}
if [ -z "$(tool llvm-profdata)" ] || [ -z "$(tool llvm-cov)" ] || [ -z "$(tool clang++)" ]; then
  echo "installing clang and llvm-14 (llvm-profdata, llvm-cov)"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends clang llvm-14
fi
profdata="$(tool llvm-profdata)"
cov="$(tool llvm-cov)"

cmake -S "$root/tests/fuzz" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTOVALINE_FUZZ_COVERAGE=ON >/dev/null
nice -n 10 cmake --build "$build" -j "${FUZZ_COVERAGE_JOBS:-2}" >/dev/null

wanted=("$@")
mkdir -p "$build/profiles"
printf '%-10s %8s %-17s %-17s  %s\n' target inputs lines branches sources
for row in "${targets_table[@]}"; do
  read -r t sources <<<"$row"
  if [ ${#wanted[@]} -gt 0 ] && [[ " ${wanted[*]} " != *" $t "* ]]; then continue; fi
  exe="$build/fuzz_$t"
  [ -x "$exe" ] || { echo "$t: no program $exe" >&2; continue; }
  rm -rf "$build/profiles/$t" && mkdir -p "$build/profiles/$t"
  dirs=("$corpus/$t")
  [ -n "${FUZZ_COVERAGE_EXTRA:-}" ] && [ -d "$FUZZ_COVERAGE_EXTRA/$t" ] && dirs+=("$FUZZ_COVERAGE_EXTRA/$t")
  inputs=$(find "${dirs[@]}" -type f | wc -l)
  # Each input as a file of its own: libFuzzer runs it once and moves on.
  (cd "$build/profiles/$t" && find "${dirs[@]}" -type f -print0 | sort -z |
    LLVM_PROFILE_FILE="$build/profiles/$t/%p.profraw" TOVALINE_FUZZ_GAME_DIR="${TOVALINE_FUZZ_GAME_DIR:-}" \
    xargs -0 -n 200 "$exe" -timeout=120 >"$build/profiles/$t.log" 2>&1) || true
  "$profdata" merge -sparse -o "$build/profiles/$t.profdata" "$build/profiles/$t"/*.profraw
  paths=()
  for s in $sources; do paths+=("$root/src/$s"); done
  # ccache's base directory makes the compiled paths relative to the build
  # folder; they are mapped back onto the sources so the filter matches.
  total=$("$cov" report "$exe" -instr-profile="$build/profiles/$t.profdata" -path-equivalence="$build/..,$root" \
    "${paths[@]}" | grep '^TOTAL')
  # TOTAL regions missed cover functions missed cover lines missed cover branches missed cover
  read -r _ _ _ _ _ _ _ lines lmiss lcover branches bmiss bcover <<<"$total"
  printf '%-10s %8s %-17s %-17s  %s\n' "$t" "$inputs" "$lcover ($((lines - lmiss))/$lines)" \
    "$bcover ($((branches - bmiss))/$branches)" "$sources"
done
