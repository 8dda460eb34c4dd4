#!/usr/bin/env bash
# The Windows stage of scripts/test.sh, also a command of its own: builds the
# Windows program and every suite but the Qt window's
# (scripts/build-windows.sh --all) and runs them under wine64, each test
# program once, with one wineserver for the run.
# Ends with "windows: N passed, N failed" (N counting test programs).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh --all
jobs="$(nproc)"

log=$(mktemp)
# Whatever happens, no wine process outlives the run.
trap 'scripts/wine-run.sh build-windows/wine --end; rm -f "$log"' EXIT
status=0
ctest --test-dir build-windows --output-on-failure -j "$jobs" | tee "$log" || status=$?
summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1 || true)
if [ -z "$summary" ]; then
  echo "windows: 0 passed, 1 failed (ctest gave no summary)"
  exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
echo "windows: $((total - failed)) passed, $failed failed"
exit "$status"
