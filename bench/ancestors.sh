#!/usr/bin/env bash
# Ancestral gene orders on simulated trees: accuracy at three rates of events, and the time of
# a 20,000-leaf tree on two threads.
# usage: bench/ancestors.sh <build-dir> [seeds]
set -euo pipefail
build=${1:?build directory}
seeds=${2:-5}
sim="$build/bench/orvane2-ancestor-sim"
"$sim" accuracy "$seeds" 2
for rate in 0.01 0.05; do
  /usr/bin/time -f '%e s wall, %M KiB peak' "$sim" scale 20000 "$rate" 2
done
