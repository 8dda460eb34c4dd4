#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) in
# build-fuzz/ and runs each one for FUZZ_SECONDS (default 30) from its seed
# corpus in fuzz/corpus/<target>/. A failed property, a crash, a leak or a
# sanitizer report fails the run, and the input that failed is printed as hex.
# The seeds in the repository are only read. The targets run side by side,
# one per core (FUZZ_JOBS to change that), each for its full time.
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

# fuzz_one TARGET SEEDS: one target's run; what it reports goes to
# $work/TARGET.report, and $work/TARGET.failed marks a failure.
fuzz_one() {
  local target=$1 seeds=$2 binary="build-fuzz/fuzz/$1"
  if [ ! -x "$binary" ]; then
    echo "fuzz: $target has seeds but no target was built" >"$work/$target.report"
    touch "$work/$target.failed"
    return
  fi
  mkdir -p "$work/$target"
  # New inputs go to the scratch folder; the repository's seeds stay as they are.
  if "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -seed="$seed" \
       -artifact_prefix="$work/$target-" "$work/$target" "$seeds" >"$work/$target.log" 2>&1; then
    local runs
    runs=$(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "$work/$target.log" | grep -oE '[0-9]+$' || echo '?')
    echo "fuzz: $target passed, $runs inputs in ${seconds} s" >"$work/$target.report"
    return
  fi
  touch "$work/$target.failed"
  {
    echo "fuzz: $target FAILED; its log ends:"
    tail -n 40 "$work/$target.log"
    # CI throws its folder away: the input that failed goes into the log.
    local input
    for input in "$work/$target"-{crash,leak,timeout,oom,slow-unit}-*; do
      [ -f "$input" ] || continue
      echo "fuzz: $target failing input $(basename "$input") ($(stat -c %s "$input") bytes), hex:"
      # The first 4 KiB, read by head itself: od cut short by head would die
      # of SIGPIPE and, under pipefail, end this script before the summary.
      head -c 4096 "$input" | od -An -v -tx1
    done
  } >"$work/$target.report"
}

# Each target runs on one core for its fixed time: FUZZ_JOBS of them at once
# (one per core by default), each with the same seconds and seed as alone.
targets=()
for seeds in fuzz/corpus/*/; do
  targets+=("$(basename "$seeds")")
done
running=0
for target in "${targets[@]}"; do
  if [ "$running" -ge "${FUZZ_JOBS:-$(nproc)}" ]; then
    # A run's failure is in its report, read below.
    wait -n || true
    running=$((running - 1))
  fi
  fuzz_one "$target" "fuzz/corpus/$target/" &
  running=$((running + 1))
done
wait

passed=0
failed=0
for target in "${targets[@]}"; do
  if [ ! -s "$work/$target.report" ]; then
    echo "fuzz: $target FAILED: its run ended without a report" >&2
    failed=$((failed + 1))
  elif [ -e "$work/$target.failed" ]; then
    cat "$work/$target.report" >&2
    failed=$((failed + 1))
  else
    cat "$work/$target.report"
    passed=$((passed + 1))
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
