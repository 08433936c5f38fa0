#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer and runs
# the whole test suite under CTest: first the libFuzzer targets (built with
# clang, each run for a few seconds), then the unit tests, the JVM tests and the
# replay of every fuzz corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh

jobs=$(nproc)
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DHANDSET_FUZZ=ON -DHANDSET_TESTS=OFF -DHANDSET_SANITIZE=ON >/dev/null
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
ctest --test-dir build/fuzz -j "$jobs" --output-on-failure

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DHANDSET_SANITIZE=ON >/dev/null
cmake --build build/test -j "$jobs"
ctest --test-dir build/test -j "$jobs" --output-on-failure --timeout 600
