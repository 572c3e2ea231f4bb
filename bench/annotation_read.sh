#!/usr/bin/env bash
# Reads a 500 MB GenBank file (the GenBank fixtures of tests/reader/data/annotations repeated)
# with orvane2's reader and with Biopython's GenBank parser, and reports time and peak memory
# side by side. The file is made under the build directory and deleted afterwards.
# usage: bench/annotation_read.sh <build-dir> [MB]
set -euo pipefail
build=${1:?build directory}
mb=${2:-500}
here=$(cd "$(dirname "$0")" && pwd)
fixtures="$here/../tests/reader/data/annotations"
big="$build/annotation-bench.gb"
round="$build/annotation-bench-round.gb"
trap 'rm -f "$big" "$round"' EXIT

cat "$fixtures"/*.gb > "$round"
round_bytes=$(stat -c %s "$round")
copies=$(( (mb * 1000000 + round_bytes - 1) / round_bytes ))
for _ in $(seq "$copies"); do cat "$round"; done > "$big"
bytes=$(stat -c %s "$big")
records=$(grep -c '^LOCUS' "$big")
echo "GenBank file: $bytes bytes, $records records ($copies copies of the fixtures)"

measure() {  # label, command...
  local label=$1
  shift
  local stats secs rss
  /usr/bin/time -f '%e %M' -o "$build/annotation-bench.time" "$@" > "$build/annotation-bench.out" 2> /dev/null
  stats=$(tail -n 1 "$build/annotation-bench.time")
  secs=${stats% *}
  rss=${stats#* }
  awk -v l="$label" -v s="$secs" -v m="$rss" -v b="$bytes" \
    'BEGIN { r = (s > 0) ? b / s / 1e6 : 0; printf "%-28s %8.2f s %8.1f MB/s %10d KiB peak\n", l, s, r, m }'
  echo "  -> $(head -c 200 "$build/annotation-bench.out")"
}

measure "orvane2 reader" "$build/bench/orvane2-read" "$big"
if /usr/bin/python3 -c 'import Bio.SeqIO' 2> /dev/null; then
  measure "Biopython SeqIO (genbank)" /usr/bin/python3 "$here/biopython_read.py" "$big"
else
  echo "Biopython is not installed under /usr/bin/python3 (scripts/install-deps.sh bench installs it)"
fi
rm -f "$build/annotation-bench.out" "$build/annotation-bench.time"
