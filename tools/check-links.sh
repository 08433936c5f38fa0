#!/usr/bin/env bash
# Checks that every relative link in the Markdown pages of the source tree
# names a file or folder that exists, so a moved folder leaves no dead link.
# Links with a scheme (https:, mailto:) and links to an anchor of the same page
# are not checked; an anchor after a file name is dropped, and a link that
# starts with '/' is taken from the top of the tree. Fenced code blocks are
# skipped. Prints each dead link as "page: target" and fails if there is one.
#
#   tools/check-links.sh [source-folder]
set -euo pipefail

root="$(cd "${1:-$(dirname "$0")/..}" && pwd)"
dead=0
pages=0

# Every link of every page as "page<TAB>target", in one awk run.
links() {
  find "$root" \( -name .git -o -path "$root/build" -o -path "$root/out" \) -prune \
       -o -name '*.md' -type f -print0 |
    xargs -0 -r awk '
      FNR == 1 { fenced = 0; print FILENAME "\t" }
      /^[ \t]*(```|~~~)/ { fenced = !fenced; next }
      fenced { next }
      { line = $0
        while (match(line, /\]\([^) \t]+/)) {
          print FILENAME "\t" substr(line, RSTART + 2, RLENGTH - 2)
          line = substr(line, RSTART + RLENGTH)
        } }'
}

while IFS=$'\t' read -r page target; do
  if [ -z "$target" ]; then  # a page's first line: counts the page
    pages=$((pages + 1))
    continue
  fi
  target="${target%%#*}"
  [ -n "$target" ] || continue
  case "$target" in
    [a-zA-Z]*:*) continue ;;
    /*) path="$root$target" ;;
    *) path="${page%/*}/$target" ;;
  esac
  if [ ! -e "$path" ]; then
    echo "${page#"$root"/}: $target"
    dead=$((dead + 1))
  fi
done < <(links)

if [ "$dead" -gt 0 ]; then
  echo "check-links: $dead dead link(s) in $pages page(s)" >&2
  exit 1
fi
echo "check-links: every relative link in $pages page(s) names a file that exists"
