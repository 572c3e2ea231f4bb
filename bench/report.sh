#!/usr/bin/env bash
# The tree report (--report) against the tree picture (--tree-svg): the time of the run writing
# each, the file sizes, and the report's time in headless Chromium from navigation to the drawn
# tree, on the metazoan set on its lineages (1,730 leaves), twelve copies of it (20,760 leaves)
# and a simulated tree of 20,000 leaves.
# usage: bench/report.sh <build-dir>
set -euo pipefail
build=${1:?build directory}
here=$(cd "$(dirname "$0")" && pwd)
bin="$build/orvane2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for k in $(seq 1 12); do
  awk -v k="$k" '/^>/ { sub(/,/, "_" k ","); if (!/,/) $0 = $0 "_" k } { print }' "$here/data/metazoa37.txt"
done > "$work/metazoa-x12.txt"
/usr/bin/python3 "$here/report_sim.py" 20000 0.05 1 "$work/sim20000.txt"
run() {  # label, tree, file
  local with_report with_svg
  with_report=$( { /usr/bin/time -f '%e' "$bin" -d -t 2 --tree "$2" -f "$3" --report "$work/$1.html" > /dev/null; } 2>&1 | tail -n 1)
  with_svg=$( { /usr/bin/time -f '%e' "$bin" -d -t 2 --tree "$2" -f "$3" --tree-svg "$work/$1.svg" > /dev/null; } 2>&1 | tail -n 1)
  printf '%-22s run with --report %6.2f s, %9d bytes; with --tree-svg %6.2f s, %9d bytes\n' "$1" "$with_report" \
    "$(stat -c %s "$work/$1.html")" "$with_svg" "$(stat -c %s "$work/$1.svg")"
}
run metazoa37 taxonomy "$here/data/metazoa37.txt"
run metazoa37-x12 taxonomy "$work/metazoa-x12.txt"
run simulated20000 "$work/sim20000.txt" "$work/sim20000.txt"
for name in metazoa37 metazoa37-x12 simulated20000; do
  /usr/bin/python3 "$here/report_load.py" "$work/$name.html" "$work/$name.svg"
done
