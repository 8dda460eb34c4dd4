#!/usr/bin/env bash
# The Windows stage of scripts/test.sh, also a command of its own: builds the
# Windows program and every suite but the Qt window's
# (scripts/build-windows.sh --all) and runs them under wine64, each test
# program once, with one wineserver for the run; then builds the installer
# and the zip and checks them (scripts/test-package-windows.sh, in a wine
# prefix of its own).
# Ends with "windows: N passed, N failed", N counting the test programs and
# the package's checks together: the package check's own line above it
# gives its share.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh --all
jobs="$(nproc)"

log=$(mktemp)
package_log=$(mktemp)
# Whatever happens, no wine process outlives the run.
trap 'scripts/wine-run.sh build-windows/wine --end; rm -f "$log" "$package_log"' EXIT
status=0
ctest --test-dir build-windows --output-on-failure -j "$jobs" | tee "$log" || status=$?
summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n1 || true)
if [ -z "$summary" ]; then
  echo "windows: 0 passed, 1 failed (ctest gave no summary)"
  exit 1
fi
failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
passed=$((total - failed))

bash scripts/test-package-windows.sh | tee "$package_log" || status=$?
package=$(grep -E '^windows package: [0-9]+ passed, [0-9]+ failed$' "$package_log" | tail -n1 || true)
if [ -z "$package" ]; then
  echo "windows: $passed passed, $((failed + 1)) failed (the package check gave no summary)"
  exit 1
fi
passed=$((passed + $(sed -E 's/.*: ([0-9]+) passed.*/\1/' <<<"$package")))
failed=$((failed + $(sed -E 's/.* ([0-9]+) failed$/\1/' <<<"$package")))
echo "windows: $passed passed, $failed failed"
exit "$status"
