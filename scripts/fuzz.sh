#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/ and runs each one for FUZZ_SECONDS (default 30) from its seed
# corpus in fuzz/corpus/<target>/. A failed property, a crash, a leak or a
# sanitizer report fails the run, and the input that failed is printed as hex.
# The seeds in the repository are only read.
# FUZZ_SEED (default 1) fixes libFuzzer's choices, so a CI run explores the
# same inputs every time; FUZZ_SEED=0 lets it pick, for longer runs by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-30}"
seed="${FUZZ_SEED:-1}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTAMLO_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passed=0
failed=0
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  binary="build-fuzz/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "fuzz: $target has seeds but no target was built" >&2
    failed=$((failed + 1))
    continue
  fi
  mkdir -p "$work/$target"
  # New inputs go to the scratch folder; the repository's seeds stay as they are.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -seed="$seed" \
       -artifact_prefix="$work/$target-" "$work/$target" "$seeds" >"$work/$target.log" 2>&1; then
    runs=$(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "$work/$target.log" | grep -oE '[0-9]+$' || echo '?')
    echo "fuzz: $target passed, $runs inputs in ${seconds} s"
    passed=$((passed + 1))
  else
    echo "fuzz: $target FAILED; its log ends:" >&2
    tail -n 40 "$work/$target.log" >&2
    # CI throws its folder away: the input that failed goes into the log.
    for input in "$work/$target"-{crash,leak,timeout,oom,slow-unit}-*; do
      [ -f "$input" ] || continue
      echo "fuzz: $target failing input $(basename "$input") ($(stat -c %s "$input") bytes), hex:" >&2
      # The first 4 KiB, read by head itself: od cut short by head would die
      # of SIGPIPE and, under pipefail, end this script before the summary.
      head -c 4096 "$input" | od -An -v -tx1 >&2
    done
    failed=$((failed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
