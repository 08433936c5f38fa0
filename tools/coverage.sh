#!/usr/bin/env bash
# Line and branch coverage of the test suite, or of the tests of some folders.
#
#   tools/coverage.sh [folder ...]
#
# Configures a gcc build with gcov counters (build/coverage, no sanitizers, at
# -O0 so every line stands for itself), builds it, runs the tests registered in
# each folder and below (all of them without a folder; fuzz targets aside: they
# run in the sanitized tree only), and writes what the product sources of those
# folders never ran, test code, test tooling and the data writer left out:
#   build/coverage/report/lines.txt     per file: lines run / lines, and the
#                                       numbers of the lines never run
#   build/coverage/report/branches.txt  the same for branches
#   build/coverage/report/index.html    every file line by line
# The counters start from zero on every run; a failing test is reported and
# the report is still written.
set -euo pipefail
cd "$(dirname "$0")/.."

folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=(.)
for folder in "${folders[@]}"; do
  [ -d "$folder" ] || { echo "coverage: no folder $folder" >&2; exit 2; }
done

tools/install-deps.sh
unset LANG LANGUAGE $(env | sed -n 's/^\(LC_[A-Z_]*\)=.*/\1/p')
export CCACHE_BASEDIR="$PWD"
jobs=$(nproc)
tree=build/coverage
report=$tree/report

# Counters are updated atomically: threaded code (the runtime's threads and
# log writer, the sensor polls, the voice engine's workers) otherwise races on
# them, and gcovr refuses the torn counts it then reads ("branch 1 taken -34")
# and writes no report. Atomic counters are exact; tolerating the torn ones
# (gcovr's --gcov-ignore-parse-errors) would report numbers that are wrong.
flags="-O0 -g1 --coverage -fprofile-update=atomic"
CC=gcc CXX=g++ cmake -S . -B "$tree" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_FLAGS_DEBUG="$flags" -DCMAKE_CXX_FLAGS_DEBUG="$flags" \
      -DCMAKE_EXE_LINKER_FLAGS=--coverage -DCMAKE_SHARED_LINKER_FLAGS=--coverage \
      -DCMAKE_MODULE_LINKER_FLAGS=--coverage >/dev/null
cmake --build "$tree" -j "$jobs"
find "$tree" -name '*.gcda' -delete

tests_passed=1
filters=()
for folder in "${folders[@]}"; do
  folder=${folder%/}
  ctest --test-dir "$tree/$folder" -j "$jobs" -LE fuzz --output-on-failure --timeout 600 || tests_passed=0
  [ "$folder" = . ] || filters+=(--filter "$folder/")
done

# Product sources only: what tests, fixtures and benchmarks run of themselves
# says nothing of the product.
rm -rf "$report"
mkdir -p "$report"
gcovr_args=(--root . --object-directory "$tree" "${filters[@]}"
            --exclude '(.+/)?(tests|testing|fuzz|bench)/' --exclude 'navigation/mapwriter/'
            --exclude "$tree/" --exclude-unreachable-branches --exclude-throw-branches)
# The counters are read once (the slow part), then each report is made from them.
gcovr "${gcovr_args[@]}" -j "$jobs" --json "$report/coverage.json"
gcovr --root . --add-tracefile "$report/coverage.json" --txt "$report/lines.txt" \
      --html-details "$report/index.html" --print-summary
gcovr --root . --add-tracefile "$report/coverage.json" --branches --txt "$report/branches.txt"

echo "coverage: lines never run per file in $report/lines.txt, branches in $report/branches.txt, pages in $report/index.html"
[ "$tests_passed" = 1 ] || { echo "coverage: some tests failed (above); the report counts what ran" >&2; exit 1; }
