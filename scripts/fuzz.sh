#!/usr/bin/env bash
# Builds the fuzz harnesses with clang (AddressSanitizer and UndefinedBehaviorSanitizer) and runs
# each for SECONDS seconds (default 60) on its own working corpus, grown from the checked-in
# seeds of fuzz/corpus/. A crash, a leak, undefined behaviour, a broken property or an input that
# takes longer than TIMEOUT seconds (default 10) stops that harness and leaves its reproducer in
# build/fuzz-artifacts/<harness>/; the script then ends with a failure after running the rest.
#
#   scripts/fuzz.sh [SECONDS] [HARNESS...]
#
# Environment: FUZZ_JOBS parallel workers per harness (default 1), FUZZ_NICE a nice level for the
# fuzzing processes (default 0), FUZZ_BUILD the build folder (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD:-build/fuzz}
jobs=${FUZZ_JOBS:-1}
timeout=${TIMEOUT:-10}

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVEX_FUZZ=ON -DTARVEX_BUILD_TESTS=OFF -DTARVEX_BUILD_BENCH=OFF -DTARVEX_BUILD_GUI=OFF \
  >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzzers

harnesses=("$@")
if [ ${#harnesses[@]} -eq 0 ]; then
  for program in "$build"/fuzz/fuzz_*; do harnesses+=("${program##*/fuzz_}"); done
fi

# The harnesses' data folders live in memory when the machine has a memory file system: every
# settings save is forced to disk otherwise.
[ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=${TMPDIR:-/dev/shm}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for name in "${harnesses[@]}"; do
  corpus=build/fuzz-corpus/$name
  artifacts=build/fuzz-artifacts/$name/
  log=build/fuzz-logs/$name.log
  mkdir -p "$corpus" "$artifacts" build/fuzz-logs
  parallel=()
  [ "$jobs" -gt 1 ] && parallel=(-fork="$jobs" -ignore_crashes=0)
  echo "== $name: ${seconds}s"
  if nice -n "${FUZZ_NICE:-0}" "$build/fuzz/fuzz_$name" -max_total_time="$seconds" \
      -timeout="$timeout" -rss_limit_mb=2560 -max_len=16384 -dict=fuzz/tarvex.dict -print_final_stats=1 \
      -artifact_prefix="$artifacts" "${parallel[@]}" "$corpus" "fuzz/corpus/$name" >"$log" 2>&1; then
    grep -E "^stat::number_of_executed_units|^#[0-9]+.*DONE" "$log" | tail -2 || true
  else
    echo "!! $name stopped; see $log and $artifacts"
    grep -E "ERROR|property does not hold|runtime error|SUMMARY" "$log" | head -5 || true
    failed+=("$name")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "Harnesses that found a fault: ${failed[*]}"
  exit 1
fi
