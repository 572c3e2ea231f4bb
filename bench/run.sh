#!/usr/bin/env bash
# Runs orvane2 over benchmark data sets and reports pairs per second and peak memory.
# usage: bench/run.sh <build-dir> [quick]
set -euo pipefail
build=${1:?build directory}
quick=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/orvane2"
gen="$build/bench/orvane2-gen"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

sizes=(100 400)
[ -n "$quick" ] && sizes=(20 40)
for n in "${sizes[@]}"; do
  head -n $((2 * n + 2)) "$here/data/metazoa400.txt" > "$data/metazoa$n.txt"
  "$gen" random "$n" 37 1 > "$data/random$n.txt"
  "$gen" loss "$n" 37 2 4 > "$data/loss$n.txt"
done

run() {  # label, file, options...
  local label=$1 file=$2
  shift 2
  local n pairs stats secs rss
  n=$(grep -c '^>' "$file")
  pairs=$((n * (n - 1)))
  stats=$( { /usr/bin/time -f '%e %M' "$bin" -f "$file" "$@" > "$data/out.txt"; } 2>&1 | tail -n 1)
  secs=${stats% *}
  rss=${stats#* }
  awk -v l="$label" -v n="$n" -v p="$pairs" -v s="$secs" -v m="$rss" \
    'BEGIN { r = (s > 0) ? p / s : 0; printf "%-36s %5d orders %9d pairs %8.2f s %10.0f pairs/s %8d KiB peak\n", l, n, p, s, r, m }'
}

# whole real data sets, written to a file, on one and on two threads
if [ -z "$quick" ]; then
  for set in metazoa37 chordata37; do
    for t in 1 2; do
      run "$set whole distance -t $t" "$here/data/$set.txt" -d -t "$t"
    done
  done
fi

for n in "${sizes[@]}"; do
  run "metazoa37 weighted distance" "$data/metazoa$n.txt" -d
  run "metazoa37 weighted normal" "$data/metazoa$n.txt"
  run "random37 weighted distance" "$data/random$n.txt" -d
  run "random37 weighted normal" "$data/random$n.txt"
  run "metazoa37 first-generation distance" "$data/metazoa$n.txt" -c -d
  run "loss37 first-generation distance" "$data/loss$n.txt" -c -d
  run "random37 first-generation distance" "$data/random$n.txt" -c -d
done
