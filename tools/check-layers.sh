#!/usr/bin/env bash
# Checks that includes point down the layers, never up:
#  - platform/ (the stand-ins and the helpers they share) includes nothing from
#    another folder of this tree;
#  - inside libsegbokeh/, a component includes only from its own layer or the
#    ones below: cvext and depthtools, then depthhist and segface (the layer
#    both engines share), then the bokeh engine (libbokeh), then the
#    segmentation engine (libseg, which shares the bokeh engine's records),
#    then the library's test helpers (testing, tests); and nothing from the
#    deliverables built on libsegbokeh.
# Test code (a component's tests/, fuzz/ and bench/) stands above everything
# and is not checked. An include resolves to the files of this tree whose path
# ends with it; one that resolves to none is an outside header. Prints every
# include that points up and fails when there is one.
#
#   tools/check-layers.sh [source-root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Rank of a libsegbokeh component; a file may include from its rank or below.
segbokeh_ranks='cvext=0 depthtools=0 depthhist=1 segface=1 libbokeh=2 libseg=3 testing=4 tests=4'
# Deliverables above libsegbokeh that it must not reach into.
segbokeh_above='depthmap navigation libs voiceprint device packetsdk'

headers=$(mktemp)
includes=$(mktemp)
trap 'rm -f "$headers" "$includes"' EXIT

find . -path ./build -prune -o -path ./.git -prune -o -path ./out -prune -o \
  -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' \) -print |
  sed 's|^\./||' >"$headers"
# file<TAB>included path, for every source file of the checked folders.
find platform libsegbokeh \( -name tests -o -name fuzz -o -name bench \) -prune -o \
  -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0 |
  xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' |
  sed -E 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1\t\2/' >"$includes"

awk -F'\t' -v ranks="$segbokeh_ranks" -v above="$segbokeh_above" '
  # The area a tree path belongs to: "platform", "segbokeh:<component>", or
  # its top folder.
  function area(path, parts) {
    split(path, parts, "/")
    if (parts[1] == "libsegbokeh") return "segbokeh:" parts[2]
    return parts[1]
  }
  # Whether a file in area `from` may include a file in area `to`.
  function allowed(from, to, f, t) {
    if (from == "platform") return to == "platform"
    if (to in forbidden) return 0
    if (to !~ /^segbokeh:/) return 1
    f = substr(from, 10); t = substr(to, 10)
    if (!(f in rank) || !(t in rank)) return f == t
    return rank[t] <= rank[f]
  }
  function dirname(path) { sub(/\/[^\/]*$/, "", path); return path }
  BEGIN {
    n = split(ranks, r, " ")
    for (i = 1; i <= n; ++i) { split(r[i], kv, "="); rank[kv[1]] = kv[2] }
    n = split(above, a, " ")
    for (i = 1; i <= n; ++i) forbidden[a[i]] = 1
  }
  FNR == NR { known[$0] = 1; base = $0; sub(/.*\//, "", base); named[base] = named[base] " " $0; next }
  {
    file = $1; inc = $2; from = area(file)
    # Beside the including file first, as the compiler looks.
    if ((dirname(file) "/" inc) in known) next
    up = ""; fine = 0
    base = inc; sub(/.*\//, "", base)
    n = split(named[base], candidates, " ")
    for (i = 1; i <= n; ++i) {
      h = candidates[i]
      if (h == inc || substr(h, length(h) - length(inc)) == "/" inc) {
        if (allowed(from, area(h))) { fine = 1; break }
        up = h
      }
    }
    if (!fine && up != "") { printf "%s includes %s (%s): a higher layer\n", file, inc, up; bad = 1 }
  }
  END { exit bad }
' "$headers" "$includes" && echo "layers: every include in platform/ and libsegbokeh/ points down"
