#!/usr/bin/env bash
# Installs what is missing, builds Tarvex twice (Release, and Debug with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test in both builds; then builds the desktop
# application's tests a third time with ThreadSanitizer and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs"

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON \
      -DTARVEX_BUILD_BENCH=OFF
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

# The desktop application's tests are where the documents' workers meet the user-interface
# thread; only what they need is built.
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE_THREAD=ON \
      -DTARVEX_BUILD_BENCH=OFF
cmake --build build/tsan -j "$jobs" --target test_app
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/scripts/tsan-suppressions.txt" \
  ctest --test-dir build/tsan -R '^App\.' --output-on-failure -j "$jobs"
