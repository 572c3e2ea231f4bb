#!/usr/bin/env bash
# Ancestral gene orders on simulated trees: accuracy at three rates of events, and the time of
# a 20,000-leaf tree on two threads; then tree mode run whole (inference and every branch) on
# the real sets with the trees of their lineages, on 20,000 leaves made of twelve copies of
# the metazoan set, on 5,000 of those with and without --exact, on trees whose shape alone
# costs (stars, chains, caterpillars); then with content changes: simulated, the real
# invertebrates of mixed gene content, and 20,370 leaves made of 35 copies of them.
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
tree_run() {  # label, file, further options
  local n stats label=$1 file=$2
  shift 2
  n=$(grep -c '^>' "$file")
  stats=$( { /usr/bin/time -f '%e %M' "$bin" -d -t 2 --tree taxonomy -f "$file" --events "$work/events.tsv" "$@" \
             > "$work/out.txt"; } 2>&1 | tail -n 1)
  printf '%-40s %6d leaves %7.2f s wall %8d KiB peak %5d operations\n' "$label" "$n" "${stats% *}" "${stats#* }" \
    "$(($(wc -l < "$work/events.tsv") - 1))"
}
tree_run "tree mode metazoa37 (lineages) -t 2" "$here/data/metazoa37.txt"
tree_run "tree mode chordata37 (lineages) -t 2" "$here/data/chordata37.txt"
for k in $(seq 1 12); do
  awk -v k="$k" '/^>/ { sub(/,/, "_" k ","); if (!/,/) $0 = $0 "_" k } { print }' "$here/data/metazoa37.txt"
done > "$work/metazoa-x12.txt"
tree_run "tree mode metazoa37 x12 (lineages) -t 2" "$work/metazoa-x12.txt"
# --exact: exact mode on the final branches only, within a few times the default
head -n "$(awk '/^>/ { if (++n > 5000) { print NR - 1; exit } }' "$work/metazoa-x12.txt")" "$work/metazoa-x12.txt" \
  > "$work/metazoa-5000.txt"
tree_run "tree mode 5,000 leaves (lineages) -t 2" "$work/metazoa-5000.txt"
tree_run "tree mode 5,000 leaves --exact -t 2" "$work/metazoa-5000.txt" --exact
# The tree's shape: a star of 4,000 distinct leaves (a node of many children, as the trees of
# lineages have) against a balanced binary tree of the same leaves, and a chain of single
# children and a caterpillar whose leaves share one gene order.
shape_run() {  # label, tree file, gene-order file
  local stats
  stats=$( { /usr/bin/time -f '%e %M' "$bin" -d -t 2 --tree "$2" -f "$3" > /dev/null; } 2>&1 | tail -n 1)
  printf '%-40s %7.2f s wall %8d KiB peak\n' "$1" "${stats% *}" "${stats#* }"
}
"$build/bench/orvane2-gen" related 4000 37 1 3 > "$work/related.txt"
awk -F, '/^>/ { n[k++] = substr($1, 2) }
  END {
    s = "("; for (i = 0; i < k; ++i) s = s (i ? "," : "") n[i]; print s ");" > star
    while (k > 1) { m = 0; for (i = 0; i < k; i += 2) n[m++] = i + 1 < k ? "(" n[i] "," n[i + 1] ")" : n[i]; k = m }
    print n[0] ";" > binary
  }' star="$work/star.nwk" binary="$work/binary.nwk" "$work/related.txt"
shape_run "star of 4,000 distinct leaves" "$work/star.nwk" "$work/related.txt"
shape_run "binary tree of the same leaves" "$work/binary.nwk" "$work/related.txt"
order=$(awk '!/^[>#]/ && NF { print; exit }' "$here/data/metazoa37.txt")
for levels in 100000 1000000; do
  printf '>leaf\n%s\n' "$order" > "$work/one.txt"
  awk -v n="$levels" 'BEGIN { for (i = 0; i < n; ++i) printf "("; printf "leaf"; for (i = 0; i < n; ++i) printf ")"; print ";" }' \
    > "$work/chain.nwk"
  shape_run "chain of $levels single children" "$work/chain.nwk" "$work/one.txt"
  awk -v n="$levels" -v o="$order" 'BEGIN { for (i = 0; i < n; ++i) printf ">l%d\n%s\n", i, o }' > "$work/same.txt"
  awk -v n="$levels" 'BEGIN { for (i = 1; i < n; ++i) printf "("; printf "l0"; for (i = 1; i < n; ++i) printf ",l%d)", i; print ";" }' \
    > "$work/caterpillar.nwk"
  shape_run "caterpillar of $levels leaves of one order" "$work/caterpillar.nwk" "$work/same.txt"
done
# leaves of different gene content: the real invertebrates, and 35 renamed copies of them
tree_run "tree mode invertebrates (lineages) -t 2" "$here/data/invertebrates-mixed.txt"
for k in $(seq 1 35); do
  awk -v k="$k" '/^#/ { next } /^>/ { sub(/,/, "_" k ","); if (!/,/) $0 = $0 "_" k } { print }' \
    "$here/data/invertebrates-mixed.txt"
done > "$work/invertebrates-x35.txt"
tree_run "tree mode invertebrates x35 (lineages) -t 2" "$work/invertebrates-x35.txt"
