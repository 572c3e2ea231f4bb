#!/usr/bin/env bash
# Fuzzing campaign: runs every fuzz target of a libFuzzer build for the given time, up to
# `parallel` targets at once, and reports executions, coverage and findings per target.
# usage: fuzz/run.sh <build-dir> <seconds per target> [parallel] [target...]
# The stored inputs of fuzz/corpus/<t> seed the run; new inputs go to <build-dir>/corpus/<t>,
# findings (crash-, leak-, timeout-, oom- files) to <build-dir>/findings/<t>/. A dictionary
# fuzz/<t>.dict, if present, gives the engine the words the target understands.
set -euo pipefail
build=${1:?build directory}
seconds=${2:?seconds per target}
parallel=${3:-1}
shift $(( $# < 3 ? $# : 3 ))
here=$(cd "$(dirname "$0")" && pwd)
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$build"/fuzz/fuzz_*; do targets+=("$(basename "$f" | sed 's/^fuzz_//')"); done
fi

run_one() {
  local t=$1
  mkdir -p "$build/corpus/$t" "$build/findings/$t" "$build/logs"
  local dict=()
  [ -f "$here/$t.dict" ] && dict=(-dict="$here/$t.dict")
  # -timeout: one input may take at most 20 s; -rss_limit_mb bounds the memory of one run
  nice "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -artifact_prefix="$build/findings/$t/" -print_final_stats=1 "${dict[@]}" \
    "$build/corpus/$t" "$here/corpus/$t" > "$build/logs/$t.log" 2>&1 || true
}

running=0
for t in "${targets[@]}"; do
  run_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

printf '%-14s %12s %8s %8s %9s  %s\n' target executions exec/s coverage features findings
for t in "${targets[@]}"; do
  log="$build/logs/$t.log"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2)
  found=$(find "$build/findings/$t" -type f | wc -l)
  printf '%-14s %12s %8s %8s %9s  %s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$found"
done
find "$build/findings" -type f | sort
