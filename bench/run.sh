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

# The per-pair figures: pairs per second of processor time (user + sys, median of three runs)
# over the 111,222 ordered pairs of the 334 distinct real gene orders on one thread, output
# to a file; and the peak memory of a 400-order distance run against a 100-order one.
cpu_seconds() {  # options...: processor time of one run in seconds
  local stats
  stats=$( { /usr/bin/time -f '%U %S' "$bin" -t 1 "$@" > "$data/out.txt"; } 2>&1 | tail -n 1)
  awk -v s="$stats" 'BEGIN { split(s, f, " "); printf "%.2f\n", f[1] + f[2] }'
}
per_pair() {  # label, options...
  local label=$1 file="$here/data/distinct334.txt" n pairs r median secs=()
  shift
  n=$(grep -c '^>' "$file")
  pairs=$((n * (n - 1)))
  for r in 1 2 3; do secs+=("$(cpu_seconds -f "$file" "$@")"); done
  median=$(printf '%s\n' "${secs[@]}" | sort -n | sed -n 2p)
  awk -v l="$label" -v p="$pairs" -v s="$median" \
    'BEGIN { printf "%-36s %9d pairs %8.2f s cpu %10.0f pairs/s (median of 3)\n", l, p, s, (s > 0) ? p / s : 0 }'
}
peak_kib() {  # file, options...
  local file=$1
  shift
  { /usr/bin/time -f '%M' "$bin" -f "$file" "$@" > "$data/out.txt"; } 2>&1 | tail -n 1
}
per_pair "distinct334 distance -t 1" -d
per_pair "distinct334 normal -t 1"
per_pair "distinct334 first-generation distance" --orvane1 -d
head -n 202 "$here/data/metazoa400.txt" > "$data/peak100.txt"
peak100=$(peak_kib "$data/peak100.txt" -d)
peak400=$(peak_kib "$here/data/metazoa400.txt" -d)
awk -v a="$peak100" -v b="$peak400" \
  'BEGIN { printf "%-36s %8d KiB at 100 orders %8d KiB at 400 orders, ratio %.2f\n", "metazoa400 distance peak memory", a, b, b / a }'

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

# The distance matrix of a whole file on two threads: median wall time of three runs, peak memory.
run_matrix() {  # label, file
  local label=$1 file=$2 n stats secs=() rss=0 r
  n=$(grep -c '^>' "$file")
  for r in 1 2 3; do
    stats=$( { /usr/bin/time -f '%e %M' "$bin" -f "$file" --matrix - -t 2 > "$data/out.txt"; } 2>&1 | tail -n 1)
    secs+=("${stats% *}")
    [ "${stats#* }" -gt "$rss" ] && rss=${stats#* }
  done
  local median
  median=$(printf '%s\n' "${secs[@]}" | sort -n | sed -n 2p)
  awk -v l="$label" -v n="$n" -v s="$median" -v m="$rss" \
    'BEGIN { printf "%-36s %5d orders %9d values %8.2f s median of 3 %8d KiB peak\n", l, n, n * n, s, m }'
}

if [ -n "$quick" ]; then
  run_matrix "metazoa400 matrix -t 2" "$here/data/metazoa400.txt"
else
  for set in metazoa37 chordata37; do
    run_matrix "$set whole matrix -t 2" "$here/data/$set.txt"
  done
fi
