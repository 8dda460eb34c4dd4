#!/usr/bin/env bash
# Builds every benchmark in bench/ (RelWithDebInfo, as the program ships, in
# build-bench/), runs each one with repetitions in random interleaving and
# prints one table: per figure our median, the peer's median from the same
# run, and their ratio.
#   BENCH_REPETITIONS  repetitions per row (default 5)
#   BENCH_FILTER       a --benchmark_filter regular expression (default: all)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
repetitions="${BENCH_REPETITIONS:-5}"
filter="${BENCH_FILTER:-.}"

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTAMLO_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "$(nproc)" >/dev/null

# The start-up figures include one on a real X display; Xvfb stands in when
# there is none.
display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  display=(xvfb-run -a)
fi

results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
for binary in build-bench/bench/bench_*; do
  [ -x "$binary" ] || continue
  name=$(basename "$binary")
  echo "bench: running $name" >&2
  "${display[@]}" "$binary" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_out="$results/$name.json" --benchmark_out_format=json >/dev/null
done
python3 scripts/bench_table.py "$results"/*.json
