#!/usr/bin/env bash
# Checks that includes point down the layers, never up:
#  - platform/ (the stand-ins and the helpers they share) includes nothing from
#    another folder of this tree;
#  - inside libsegbokeh/, a component includes only from its own layer or the
#    ones below: cvext and depthtools, then depthhist and segface (the layer
#    both engines share), then the bokeh engine (libbokeh), then the
#    segmentation engine (libseg, which shares the bokeh engine's records),
#    then the library's test helpers (testing, tests); and nothing from the
#    deliverables built on libsegbokeh;
#  - inside navigation/, the libraries: the records (include) at the bottom,
#    the drawing engine (draw3d), the map engine (mapengine) and the network
#    codecs (netcodec) on them, the middleware (middleware) on those, the JNI
#    layer (jni) on top; and inside each of draw3d, mapengine and middleware
#    the order of its folders that its page states (below). A folder given no
#    rank (a new one, or a map engine module among its peers) is held only by
#    the loop check;
#  - no two folders of navigation/ (the folders of draw3d, mapengine and
#    middleware, the other libraries whole) include each other, directly or
#    round a longer loop.
# Test code (a component's tests/, fuzz/ and bench/, and the record checks of
# navigation/include/check) stands above everything and is not checked. An
# include resolves to the files of this tree whose path ends with it; one
# that resolves to none is an outside header. Prints every include that
# points up and every loop, and fails when there is one.
#
#   tools/check-layers.sh [source-root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# Rank of a libsegbokeh component; a file may include from its rank or below.
segbokeh_ranks='cvext=0 depthtools=0 depthhist=1 segface=1 libbokeh=2 libseg=3 testing=4 tests=4'
# Deliverables above libsegbokeh that it must not reach into.
segbokeh_above='depthmap navigation libs voiceprint device packetsdk'
# Ranks inside navigation/: its libraries, then the folders of each library
# that has an order ("*" ranks the folders not named). draw3d as its page's
# layer table reads; the map engine's core (comm) on the records and the
# modules' interface, every module on the core, its test recorder on top; the
# middleware's system layer (api), then pictures (image) and the raster
# library (raster), then the view, the frames and the service modules, the
# drawing engine's life cycle (gl) on the view, the software frame's painters
# (frame/paint, an area of its own) on the view that includes the frame's
# canvas, the frame's compositions (frame/compose, an area of its own) over
# the painters and the overlays, the GL ES frame's (gl/compose, likewise), and the start-up (api/startup, an area of
# its own) over every part it starts.
navigation_ranks='include=0 draw3d=1 mapengine=1 netcodec=1 middleware=2 jni=3'
draw3d_ranks='include=0 geometry=0 core=1 text=2 primitives=3 models=4 frame=5 testing=6'
mapengine_ranks='include=0 modules=0 comm=1 *=2 testing=3'
middleware_ranks='api=0 image=1 raster=1 view=2 frame=2 position=2 search=2 guide=3 gl=3 overlay=3 frame/paint=3 frame/compose=4 gl/compose=4 api/startup=4 testing=5'

headers=$(mktemp)
includes=$(mktemp)
trap 'rm -f "$headers" "$includes"' EXIT

find . -path ./build -prune -o -path ./.git -prune -o -path ./out -prune -o \
  -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.hxx' -o -name '*.inc' \) -print |
  sed 's|^\./||' >"$headers"
# file<TAB>included path, for every source file of the checked folders.
find platform libsegbokeh navigation \( -name tests -o -name fuzz -o -name bench -o -path navigation/include/check \) -prune -o \
  -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' -o -name '*.cpp' \) -print0 |
  xargs -0 grep -H -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<][^">]+[">]' |
  sed -E 's/^([^:]+):[[:space:]]*#[[:space:]]*include[[:space:]]*["<]([^">]+)[">].*/\1\t\2/' >"$includes"

awk -F'\t' -v segbokeh="$segbokeh_ranks" -v above="$segbokeh_above" -v navigation="$navigation_ranks" \
  -v draw3d="$draw3d_ranks" -v mapengine="$mapengine_ranks" -v middleware="$middleware_ranks" '
  # The area a tree path belongs to: "segbokeh:<component>",
  # "navigation/<library>/<folder>" in the libraries with ordered folders,
  # "navigation/<library>" in the others, or its top folder.
  function area(path, parts) {
    split(path, parts, "/")
    if (parts[1] == "libsegbokeh") return "segbokeh:" parts[2]
    if (parts[1] == "navigation") {
      if (parts[2] == "middleware" && parts[3] == "api" && parts[4] == "startup") return "navigation/middleware/api/startup"
      if (parts[2] == "middleware" && parts[3] == "frame" && parts[4] == "paint") return "navigation/middleware/frame/paint"
      if (parts[2] == "middleware" && parts[3] == "frame" && parts[4] == "compose") return "navigation/middleware/frame/compose"
      if (parts[2] == "middleware" && parts[3] == "gl" && parts[4] == "compose") return "navigation/middleware/gl/compose"
      if (("navigation/" parts[2] "/*") in ordered) return "navigation/" parts[2] "/" parts[3]
      return "navigation/" parts[2]
    }
    return parts[1]
  }
  function library(a, parts) { split(a, parts, "/"); return parts[1] "/" parts[2] }
  function top(a) { sub(/[\/:].*/, "", a); return a }
  function setRanks(spec, prefix, r, kv, n, i) {
    n = split(spec, r, " ")
    for (i = 1; i <= n; ++i) { split(r[i], kv, "="); rank[prefix kv[1]] = kv[2] + 0 }
    ordered[prefix "*"] = 1
  }
  # The rank of an area, "" for none.
  function rankOf(a) {
    if (a in rank) return rank[a]
    if (a ~ /^navigation\/[^\/]+\/[^\/]+$/ && (library(a) "/*") in rank) return rank[library(a) "/*"]
    return ""
  }
  # Whether a file in area `from` may include a file in area `to`.
  function allowed(from, to, f, t) {
    if (from == "platform") return to == "platform"
    if (from ~ /^segbokeh:/) {
      if (top(to) in forbidden) return 0
      if (to !~ /^segbokeh:/) return 1
      f = rankOf(from); t = rankOf(to)
      if (f == "" || t == "") return from == to
      return t <= f
    }
    if (from !~ /^navigation\// || to !~ /^navigation\//) return 1
    if (library(from) != library(to)) { from = library(from); to = library(to) }
    f = rankOf(from); t = rankOf(to)
    return f == "" || t == "" || t <= f
  }
  function dirname(path) { sub(/\/[^\/]*$/, "", path); return path }
  # An include between two areas of navigation/, for the loop search.
  function link(from, to, why) {
    if (from == to || from !~ /^navigation\// || to !~ /^navigation\//) return
    if (!((from SUBSEP to) in example)) { next_area[from] = next_area[from] " " to; example[from SUBSEP to] = why }
    node[from] = 1; node[to] = 1
  }
  # Depth-first walk; a link back into the walk closes a loop, printed with
  # one include of each of its steps.
  function walk(a, depth, n, targets, i, b, k, j, loop, why) {
    state[a] = 1; trail[depth] = a
    n = split(next_area[a], targets, " ")
    for (i = 1; i <= n; ++i) {
      b = targets[i]
      if (state[b] == 1) {
        for (k = depth; trail[k] != b; --k) {}
        loop = ""; why = ""
        for (j = k; j <= depth; ++j) {
          loop = loop trail[j] " -> "
          why = why "\n    " example[trail[j] SUBSEP (j < depth ? trail[j + 1] : b)]
        }
        printf "include loop: %s%s%s\n", loop, b, why
        bad = 1
      } else if (state[b] == 0) {
        walk(b, depth + 1)
      }
    }
    state[a] = 2
  }
  BEGIN {
    setRanks(segbokeh, "segbokeh:")
    setRanks(navigation, "navigation/")
    setRanks(draw3d, "navigation/draw3d/")
    setRanks(mapengine, "navigation/mapengine/")
    setRanks(middleware, "navigation/middleware/")
    delete ordered["segbokeh:*"]
    delete ordered["navigation/*"]
    n = split(above, a, " ")
    for (i = 1; i <= n; ++i) forbidden[a[i]] = 1
  }
  FNR == NR { known[$0] = 1; base = $0; sub(/.*\//, "", base); named[base] = named[base] " " $0; next }
  {
    file = $1; inc = $2; from = area(file)
    # Beside the including file first, as the compiler looks.
    if ((dirname(file) "/" inc) in known) { link(from, area(dirname(file) "/" inc), file " includes " inc); next }
    up = ""; fine = ""
    base = inc; sub(/.*\//, "", base)
    n = split(named[base], candidates, " ")
    for (i = 1; i <= n; ++i) {
      h = candidates[i]
      if (h == inc || substr(h, length(h) - length(inc)) == "/" inc) {
        if (allowed(from, area(h))) { fine = h; break }
        up = h
      }
    }
    if (fine != "") {
      link(from, area(fine), file " includes " inc)
    } else if (up != "") {
      printf "%s includes %s (%s): a higher layer\n", file, inc, up
      link(from, area(up), file " includes " inc)
      bad = 1
    }
  }
  END {
    for (start in node) if (state[start] == 0) walk(start, 1)
    exit bad
  }
' "$headers" "$includes" &&
  echo "layers: every include in platform/, libsegbokeh/ and navigation/ points down; no include loop in navigation/"
