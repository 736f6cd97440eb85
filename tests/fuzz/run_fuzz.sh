#!/usr/bin/env bash
# Runs the fuzz targets of a built fuzz folder: each target first plays every
# input of its seed corpus (tests/fuzz/corpus/<target>/, the regression
# cases included), then fuzzes until its time is up. Any crash, leak, hang,
# sanitizer report or broken rule fails the run; the input that did it is
# kept in <build>/artifacts/<target>/ (put it into the corpus, named
# regress_<what>, once the fault is fixed).
#
#   tests/fuzz/run_fuzz.sh <fuzz build folder> [seconds per target] [target...]
#
# Seconds default to 10: the corpus replay plus a short fuzz, enough for CI
# (campaigns give minutes). Each target's dictionary (dict/<target>.dict)
# is used when there is one. At the end one line per target gives its
# executions, executions per second, and the corpus size (inputs the
# fuzzer kept, seeds included) after the run; the fast targets aim at
# 1,000 executions a second, the ones that play (play, menus) at 20.
#
# Targets default to every fuzz_* program in the build folder. Environment:
#   TOVALINE_FUZZ_GAME_DIR  a built game folder whose image sheets the
#                           targets that play draw with (else no art)
#   FUZZ_JOBS               targets run side by side (default: the cores, at most 2)
#   FUZZ_TIMEOUT            seconds one input may take before it counts as a hang (default 60)
#   FUZZ_EXTRA_CORPUS       a folder name under tests/fuzz/ whose <target>/ inputs
#                           are played too (e.g. "open", the known open faults)
#   FUZZ_SEED               the fuzzer's random seed (default 1, so that a run
#                           tries the same inputs in the same order every time
#                           and a failure shows again; 0 picks a new seed).
#                           The stage target weighs its inputs by their time
#                           (see target_flags), so after its corpus its order
#                           follows the machine's speed too.
set -uo pipefail

if [ $# -lt 1 ]; then
  echo "usage: $0 <fuzz build folder> [seconds per target] [target...]" >&2
  exit 2
fi
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
seconds="${2:-10}"
shift
[ $# -gt 0 ] && shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for exe in "$build"/fuzz_*; do
    [ -x "$exe" ] && targets+=("$(basename "$exe" | sed 's/^fuzz_//')")
  done
fi
cores=$(nproc)
jobs="${FUZZ_JOBS:-$(( cores < 2 ? cores : 2 ))}"
timeout_s="${FUZZ_TIMEOUT:-60}"
seed="${FUZZ_SEED:-1}"

# Every sanitizer report ends the program with an error.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:allocator_may_return_null=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# libvorbisfile 1.3.7 (Debian 12) loses a few bytes inside ov_open_callbacks
# when a broken Ogg file is refused; the game can not reach them to free
# them, so that leak alone is not counted.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$here/lsan.supp:print_suppressions=0}"
# The targets write the files they read (stages, replays, the
# configuration) into a scratch folder under TMPDIR: a memory filesystem
# when there is one, as disk writes would take most of their time.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  TMPDIR="$(mktemp -d /dev/shm/tovaline-fuzz.XXXXXX)"
  trap 'rm -rf "$TMPDIR"' EXIT
else
  TMPDIR="$build/tmp"
  mkdir -p "$TMPDIR"
fi
export TMPDIR

# libFuzzer flags of single targets. The stage files of the stage target
# cost from a tenth of a millisecond to tens of milliseconds an input (a map
# that keeps a few hundred actors inside walls): its mutations go more to
# the inputs that run quickly, as libFuzzer can weigh them by their time.
target_flags() {
  case "$1" in
    stage) echo "-entropic_scale_per_exec_time=1" ;;
  esac
}

run_target() {
  local t="$1"
  local exe="$build/fuzz_$t"
  local seeds="$here/corpus/$t"
  local grown="$build/grown/$t"        # what the fuzzer finds; never the repository
  local artifacts="$build/artifacts/$t/"
  local log="$build/logs/$t.log"
  mkdir -p "$grown" "$artifacts" "$(dirname "$log")" "$seeds"
  local dirs=("$grown" "$seeds")
  if [ -n "${FUZZ_EXTRA_CORPUS:-}" ] && [ -d "$here/$FUZZ_EXTRA_CORPUS/$t" ]; then
    dirs+=("$here/$FUZZ_EXTRA_CORPUS/$t")
  fi
  local dict=()
  [ -f "$here/dict/$t.dict" ] && dict=(-dict="$here/dict/$t.dict")
  if [ ! -x "$exe" ]; then
    echo "fuzz $t: no program $exe" >"$log"
    return 1
  fi
  # -max_total_time also bounds the replay of the corpus, which runs first
  # and whole whatever the time.
  local flags=()
  read -r -a flags <<<"$(target_flags "$t")"
  "$exe" "${flags[@]}" -seed="$seed" -max_total_time="$seconds" -timeout="$timeout_s" -report_slow_units="$timeout_s" -rss_limit_mb=2560 \
    -artifact_prefix="$artifacts" -print_final_stats=1 "${dict[@]}" "${dirs[@]}" >"$log" 2>&1
}

pids=()
names=()
status=0
launch() {
  run_target "$1" &
  pids+=($!)
  names+=("$1")
}
reap() {
  local i=$1
  if ! wait "${pids[$i]}"; then status=1; fi
}

for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  echo "fuzz $t: ${seconds}s"
  launch "$t"
done
for i in "${!pids[@]}"; do reap "$i"; done

# One line per target: executions, executions a second, the corpus at the
# end (the inputs libFuzzer kept, from the seeds and what it found), and
# any fault.
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  execs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  rate=$(grep -o 'stat::average_exec_per_sec: *[0-9]*' "$log" | tail -1 | grep -o '[0-9]*$')
  corpus=$(grep -o 'corp: [0-9]*/[0-9]*[a-zA-Z]*' "$log" | tail -1 | sed 's/corp: //')
  seeds=$(find "$here/corpus/$t" -type f 2>/dev/null | wc -l)
  grown=$(find "$build/grown/$t" -type f 2>/dev/null | wc -l)
  fault=$(grep -m1 -E 'ERROR: (libFuzzer|AddressSanitizer|LeakSanitizer)|runtime error|broken rule|Test unit written to .*/(crash|leak|timeout|oom)-' "$log")
  printf 'fuzz %-9s executions %-9s exec/s %-6s corpus %-12s seeds %-4s new inputs %-5s %s\n' "$t" "${execs:-?}" \
    "${rate:-?}" "${corpus:-?}" "$seeds" "$grown" "${fault:+FAULT: $fault}"
  if [ -n "$fault" ] || [ -z "$execs" ]; then
    status=1
    echo "---- $log (end)"
    tail -n 60 "$log"
  fi
done
exit $status
