#!/usr/bin/env bash
# How time and memory per pair grow with the number of genes, for both methods, on random
# pairs (independent random signed orders) and near pairs (a few inversions and block exchanges
# apart). Time per pair is the processor time (user and system; steadier than wall time on a
# busy machine) of a single-threaded distance-mode run over all ordered pairs of a file,
# divided by the number of pairs, reading the file included; memory is the run's peak
# resident size. Each run is bounded in time and address space, and a run that hits a bound is shown
# as such instead of a figure.
# usage: bench/scaling.sh <build-dir> [seconds per run] [MiB address space per run]
set -euo pipefail
build=${1:?build directory}
limit_s=${2:-300}
limit_mb=${3:-4096}
bin="$build/orvane2"
gen="$build/bench/orvane2-gen"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT

# gene orders per file: enough pairs for a stable time at small sizes, few at large ones
declare -A orders=([37]=40 [100]=20 [300]=10 [1000]=6)

run() {  # label, genes, file, options...
  local label=$1 genes=$2 file=$3
  shift 3
  local n pairs status
  n=$(grep -c '^>' "$file")
  pairs=$((n * (n - 1)))
  status=0
  # `times` gives the children's processor time to the millisecond, /usr/bin/time the peak size
  ( ulimit -v $((limit_mb * 1024))
    /usr/bin/time -f '%M' -o "$data/rss" timeout "$limit_s" "$bin" -f "$file" -d --threads 1 "$@" > /dev/null 2>&1
    st=$?
    times > "$data/times"
    exit $st ) || status=$?
  if [ "$status" -eq 124 ]; then
    printf '%-32s %5d %6d   over %d s\n' "$label" "$genes" "$pairs" "$limit_s"
    return
  elif [ "$status" -ne 0 ]; then
    printf '%-32s %5d %6d   failed (status %d; %d MiB address space)\n' "$label" "$genes" "$pairs" "$status" "$limit_mb"
    return
  fi
  # second line of `times`: user and system time of the children, as 0m1.234s
  tail -n 1 "$data/times" | tr 'ms' '  ' | awk -v l="$label" -v g="$genes" -v p="$pairs" -v m="$(tail -n 1 "$data/rss")" \
    '{ printf "%-32s %5d %6d %12.3f %10.1f\n", l, g, p, 1000 * (60 * $1 + $2 + 60 * $3 + $4) / p, m / 1024 }'
}

printf '%-32s %5s %6s %12s %10s\n' "method, pairs" genes pairs "CPU ms/pair" "peak MiB"
for genes in 37 100 300 1000; do
  n=${orders[$genes]}
  "$gen" random "$n" "$genes" 1 > "$data/random$genes.txt"
  "$gen" related "$n" "$genes" 1 4 > "$data/near$genes.txt"
done
for method in weighted first-generation; do
  opts=()
  [ "$method" = first-generation ] && opts=(-c)
  for kind in near random; do
    for genes in 37 100 300 1000; do
      run "$method, $kind" "$genes" "$data/$kind$genes.txt" "${opts[@]}"
    done
  done
done

# Without a bound on the alternatives per prime node (-m 0) the first-generation method is
# exponential on large prime nodes: one random pair each (two ordered pairs), growing sizes.
for genes in 16 20 24 28; do
  "$gen" random 2 "$genes" 3 > "$data/unbounded$genes.txt"
  run "first-generation -m 0, random" "$genes" "$data/unbounded$genes.txt" -c -m 0
done
