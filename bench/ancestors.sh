#!/usr/bin/env bash
# Ancestral gene orders on simulated trees: accuracy at three rates of events, and the time of
# a 20,000-leaf tree on two threads; then tree mode run whole (inference and every branch) on
# the real sets with the trees of their lineages, and on 20,000 leaves made of twelve copies
# of the metazoan set; then with content changes: simulated, the real invertebrates of mixed
# gene content, and 20,370 leaves made of 35 copies of them.
# usage: bench/ancestors.sh <build-dir> [seeds]
set -euo pipefail
build=${1:?build directory}
seeds=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
sim="$build/bench/orvane2-ancestor-sim"
bin="$build/orvane2"
"$sim" accuracy "$seeds" 2
"$sim" content "$seeds" 2
/usr/bin/time -f '%e s wall, %M KiB peak' "$sim" content 1 2 0.2 20000
for rate in 0.01 0.05; do
  /usr/bin/time -f '%e s wall, %M KiB peak' "$sim" scale 20000 "$rate" 2
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
tree_run() {  # label, file
  local n stats
  n=$(grep -c '^>' "$2")
  stats=$( { /usr/bin/time -f '%e %M' "$bin" -d -t 2 --tree taxonomy -f "$2" --events "$work/events.tsv" \
             > "$work/out.txt"; } 2>&1 | tail -n 1)
  printf '%-40s %6d leaves %7.2f s wall %8d KiB peak %5d operations\n' "$1" "$n" "${stats% *}" "${stats#* }" \
    "$(($(wc -l < "$work/events.tsv") - 1))"
}
tree_run "tree mode metazoa37 (lineages) -t 2" "$here/data/metazoa37.txt"
tree_run "tree mode chordata37 (lineages) -t 2" "$here/data/chordata37.txt"
for k in $(seq 1 12); do
  awk -v k="$k" '/^>/ { sub(/,/, "_" k ","); if (!/,/) $0 = $0 "_" k } { print }' "$here/data/metazoa37.txt"
done > "$work/metazoa-x12.txt"
tree_run "tree mode metazoa37 x12 (lineages) -t 2" "$work/metazoa-x12.txt"
# leaves of different gene content: the real invertebrates, and 35 renamed copies of them
tree_run "tree mode invertebrates (lineages) -t 2" "$here/data/invertebrates-mixed.txt"
for k in $(seq 1 35); do
  awk -v k="$k" '/^#/ { next } /^>/ { sub(/,/, "_" k ","); if (!/,/) $0 = $0 "_" k } { print }' \
    "$here/data/invertebrates-mixed.txt"
done > "$work/invertebrates-x35.txt"
tree_run "tree mode invertebrates x35 (lineages) -t 2" "$work/invertebrates-x35.txt"
