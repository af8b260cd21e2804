#!/bin/bash
# Instructions per register batch, 1 and 365 days of history, for each journal
# index of BM_RegisterBatch's batch_index (0 none), counted by callgrind: unlike
# CPU time they do not move with the machine's load. The runs go side by side.
# Needs valgrind (apt-get install valgrind); takes about five minutes on six free cores.
# Usage: bench/count_instructions.sh build/bench/benchmarks
set -euo pipefail
bin=${1:-build/bench/benchmarks}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
count() {
  local days=$1 index=$2 dir="$out/$1-$2"
  mkdir "$dir"
  valgrind --tool=callgrind --callgrind-out-file="$dir/cg" --toggle-collect='*timed_batch*' \
    "$bin" --benchmark_filter="BM_RegisterBatch/history_days:$days/batch_index:$index/" >"$dir/report" 2>/dev/null
  local batches total
  batches=$(grep -o 'iterations:[0-9]*' "$dir/report" | head -1 | cut -d: -f2)
  total=$(callgrind_annotate "$dir/cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "history $days days, batch_index $index: $((total / batches)) instructions per batch" >"$dir/line"
}
pids=()
for days in 1 365; do
  for index in 0 1 2; do
    count "$days" "$index" &
    pids+=($!)
  done
done
for pid in "${pids[@]}"; do wait "$pid"; done
cat "$out"/1-*/line "$out"/365-*/line
