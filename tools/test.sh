#!/usr/bin/env bash
# Builds everything once with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, the libFuzzer targets included, and runs the whole
# test suite under CTest: first the fuzz targets (a fixed number of cases each,
# from a fixed seed), then the unit tests, the JVM tests and the replay of every
# fuzz corpus. Then configures the standard build types with gcc and clang.
# Warnings are errors throughout. Ends with the time of each phase and the rate
# each fuzz target ran at; a target under 1,000 cases a second is marked.
set -euo pipefail
cd "$(dirname "$0")/.."

# A fresh machine has no locale set: run everything the way it does, so a
# source or a test that depends on the caller's locale fails here too.
unset LANG LANGUAGE $(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/\1/p')

jobs=$(nproc)
# Paths under the source root reach ccache relative to it, and the debug
# information names the source root ".", so a second clone on this machine is
# served from the first one's cache.
export CCACHE_BASEDIR="$PWD"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Every sanitizer report names its functions, the dynamic loader's included
# (libc6-dbg): the JVM test's leak suppressions name a loader function.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

# CPU seconds (user + system) of every finished child process so far, into
# $cpu. On a shared machine the wall time depends on the load; the CPU time
# barely does. times runs in this shell: in a subshell it would see no children.
cpu_file=$(mktemp)
children_cpu() {
  times >"$cpu_file"
  cpu=$(awk 'NR == 2 {
    total = 0
    for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); total += t[1] * 60 + t[2] }
    printf "%d", total }' "$cpu_file")
}
phases=()
phase_start=$SECONDS
phase_cpu=0
started=$SECONDS
# Closes the running phase under a name.
phase_done() {
  children_cpu
  phases+=("$(printf '%-22s %5d s %7d s' "$1" $((SECONDS - phase_start)) $((cpu - phase_cpu)))")
  phase_start=$SECONDS
  phase_cpu=$cpu
}
report() {
  local status=$?
  echo
  echo "== phase times (wall, then CPU user+system, on $jobs cores)"
  printf '%s\n' "${phases[@]}"
  children_cpu
  printf '%-22s %5d s %7d s\n' total $((SECONDS - started)) "$cpu"
  rm -f "$cpu_file"
  exit "$status"
}
trap report EXIT

# Cases per CPU second of each fuzz target in the last ctest run (its wall
# time depends on the machine's load). A target under 1,000 a second tests too
# little in its time: it is marked and the function fails. The mark does not
# fail the run: a case rate depends on the machine, and a slow one must not
# turn a correct build red. Each target's
# run ends with a "fuzz_cpu_seconds:" mark and the shell's times: its own
# seconds, then its children's, the target's.
fuzz_rates() {
  echo "== fuzz targets (cases per CPU second)"
  awk 'BEGIN { after = 2 }
       function seconds(t, parts) { split(t, parts, /[ms]/); return parts[1] * 60 + parts[2] }
       /^[0-9]+\/[0-9]+ Testing: / { name = $3 }
       /stat::number_of_executed_units:/ { runs[name] = $2 }
       /^fuzz_cpu_seconds:/ { after = 0; next }
       after == 1 { cpu[name] = seconds($1) + seconds($2) }
       { ++after }
       END { slow = 0
             for (n in runs) {
               rate = runs[n] / (cpu[n] > 0.01 ? cpu[n] : 0.01)
               printf "%-34s %8d%s\n", n, rate, rate < 1000 ? "  BELOW 1000" : ""
               if (rate < 1000) slow = 1
             }
             exit slow }' \
    build/ci/Testing/Temporary/LastTest.log | sort
}

tools/install-deps.sh
phase_done "install-deps"

# One tree for the tests and the fuzz targets: the libraries carry the fuzzer's
# coverage feedback, the test programs do not. Line tables are all a sanitizer
# report needs; full debug information made every unit a third slower to build.
# LLVM's linker links a sanitized test program about four times faster than
# the GNU one; with it, links are a seventh of a cold build's step time.
debug_flags="-g1 -fdebug-prefix-map=$PWD=."
link_flags="-fuse-ld=lld"
CC=clang CXX=clang++ cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DHANDSET_SANITIZE=ON -DHANDSET_FUZZ=ON -DHANDSET_WERROR=ON \
      -DCMAKE_C_FLAGS_DEBUG="$debug_flags" -DCMAKE_CXX_FLAGS_DEBUG="$debug_flags" \
      -DCMAKE_EXE_LINKER_FLAGS="$link_flags" -DCMAKE_SHARED_LINKER_FLAGS="$link_flags" \
      -DCMAKE_MODULE_LINKER_FLAGS="$link_flags" >/dev/null
cmake --build build/ci -j "$jobs"
phase_done "build (clang)"
ctest --test-dir build/ci -j "$jobs" -L fuzz --output-on-failure
phase_done "fuzz runs"
rates_ok=1
fuzz_rates || rates_ok=0

ctest --test-dir build/ci -j "$jobs" -LE fuzz --output-on-failure --timeout 600
phase_done "tests"

# The standard build types of both compilers, tests on, are configured only: a
# second full build does not fit the time CI has (tools/README.md). The six
# configurations run side by side: each is one busy thread waiting on probes.
configure_pids=()
for compiler in gcc:g++ clang:clang++; do
  for type in Debug RelWithDebInfo Release; do
    CC=${compiler%:*} CXX=${compiler#*:} cmake -S . -B "build/ci-configure/${compiler%:*}-$type" -G Ninja \
      -DCMAKE_BUILD_TYPE="$type" -DHANDSET_WERROR=ON >/dev/null &
    configure_pids+=($!)
  done
done
configure_failed=0
for pid in "${configure_pids[@]}"; do
  wait "$pid" || configure_failed=1
done
phase_done "configure build types"
[ "$configure_failed" = 0 ] || { echo "configuring a standard build type failed"; exit 1; }
[ "$rates_ok" = 1 ] || echo "WARNING: a fuzz target ran under 1,000 cases a second on this machine"
