#!/usr/bin/env bash
# Builds the benchmarks in an optimised build and runs them all (or those whose
# program name matches $1).
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DHANDSET_TESTS=OFF -DHANDSET_BENCH=ON >/dev/null
cmake --build build/bench
for b in build/bench/bench/*; do
  [[ -x "$b" && "$(basename "$b")" == *"${1:-}"* ]] && "$b"
done
