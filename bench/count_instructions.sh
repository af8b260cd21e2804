#!/bin/bash
# Instructions per register batch, 1 and 365 days of history, counted by
# callgrind: unlike CPU time they do not move with the machine's load.
# Needs valgrind (apt-get install valgrind); takes about ten minutes.
# Usage: bench/count_instructions.sh build/bench/benchmarks
set -euo pipefail
bin=${1:-build/bench/benchmarks}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for days in 1 365; do
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*timed_batch*' \
    "$bin" --benchmark_filter="BM_RegisterBatch/history_days:$days/" >"$out/report" 2>/dev/null
  batches=$(grep -o 'iterations:[0-9]*' "$out/report" | head -1 | cut -d: -f2)
  total=$(callgrind_annotate "$out/cg" | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  echo "history $days days: $((total / batches)) instructions per batch"
done
