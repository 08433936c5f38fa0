#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite under CTest: first the libFuzzer targets (built with
# clang, each run for a few seconds), then the unit tests, the JVM tests and the
# replay of every fuzz corpus. Ends with the time of each phase and the rate
# each fuzz target ran at.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

phases=()
phase_start=$SECONDS
started=$SECONDS
# Closes the running phase under a name.
phase_done() {
  phases+=("$(printf '%-22s %5d s' "$1" $((SECONDS - phase_start)))")
  phase_start=$SECONDS
}
report() {
  local status=$?
  echo
  echo "== phase times"
  printf '%s\n' "${phases[@]}"
  printf '%-22s %5d s\n' total $((SECONDS - started))
  exit "$status"
}
trap report EXIT

# Runs per second of each fuzz target in the last fuzz ctest run; a target
# under 1,000 a second is marked, as it tests too little in its time.
fuzz_rates() {
  echo "== fuzz targets (runs per second)"
  awk '/^[0-9]+\/[0-9]+ Testing: / { name = $3 }
       /stat::average_exec_per_sec:/ { rate[name] = $2 }
       END { for (n in rate) printf "%-34s %8d%s\n", n, rate[n], rate[n] < 1000 ? "  BELOW 1000" : "" }' \
    build/fuzz/Testing/Temporary/LastTest.log | sort
}

tools/install-deps.sh
phase_done "install-deps"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHANDSET_FUZZ=ON -DHANDSET_TESTS=OFF -DHANDSET_SANITIZE=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
phase_done "fuzz build (clang)"
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure
phase_done "fuzz runs"
fuzz_rates

# Line tables are all a sanitizer report needs; full debug information made
# every sanitized unit a third slower to build.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHANDSET_SANITIZE=ON \
      -DCMAKE_C_FLAGS_DEBUG=-g1 -DCMAKE_CXX_FLAGS_DEBUG=-g1 >/dev/null
cmake --build build/test -j "$jobs"
phase_done "test build (gcc)"
ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600
phase_done "tests"
