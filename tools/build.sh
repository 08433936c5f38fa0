#!/usr/bin/env bash
# Builds every deliverable (release, no tests) into ./out: libraries in out/lib,
# programs in out/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DHANDSET_TESTS=OFF -DHANDSET_OUTPUT_DIR="$PWD/out" >/dev/null
cmake --build build/release
echo "deliverables are in $PWD/out"
