#!/usr/bin/env bash
# Sets the machine up, checks the layering of src/, builds everything and runs
# every test: the suites as built for use, the Debian package (made from that
# same build, installed, run and purged), the same suites under
# AddressSanitizer and UBSan, every fuzz target for a short fixed time, the
# Windows build and its suites under wine64 with its installer and zip
# (installed, run and uninstalled), then the third-party notices against the
# built programs and the style checks (clang-format, clang-tidy over the
# compile databases of build/, build-windows/ and build-fuzz/, shellcheck,
# pyflakes): last, since tidy reads all three trees.
# Each stage prints its wall time as it ends ("stage build: 412 s"), and a
# table of them all closes the run, a failed one too.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

stage_names=()
stage_times=()
stage_name=""
stage_start=0
run_start=$SECONDS
# stage NAME: ends the running stage, if any, and starts NAME.
stage() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_times+=("$((SECONDS - stage_start))")
    echo "stage $stage_name: $((SECONDS - stage_start)) s"
  fi
  stage_name=${1:-}
  stage_start=$SECONDS
}
# The table; a stage still running when the script ends is the one that failed.
stage_table() {
  local status=$1 i
  if [ -n "$stage_name" ]; then
    echo "stage $stage_name: $((SECONDS - stage_start)) s, FAILED (exit status $status)"
  fi
  echo "Stage times (wall clock):"
  for i in "${!stage_names[@]}"; do
    printf '  %-16s %6d s\n' "${stage_names[$i]}" "${stage_times[$i]}"
  done
  if [ -n "$stage_name" ]; then
    printf '  %-16s %6d s  FAILED\n' "$stage_name" "$((SECONDS - stage_start))"
  fi
  printf '  %-16s %6d s\n' total "$((SECONDS - run_start))"
}
trap 'stage_table $?' EXIT

# Every package at once, the Windows build's too: one apt-get transaction.
stage setup
bash scripts/setup.sh --windows

# The layers first: a violation needs no build to be seen.
stage layering
bash scripts/check-layering.sh --self-test
bash scripts/check-layering.sh

# One build of the Linux sources, with the Debian package's flags, serves the
# suites and the package.
stage build
bash scripts/configure-build.sh
cmake --build build -j "$jobs"

stage tests
ctest --test-dir build --output-on-failure -j "$jobs"

stage package
bash scripts/test-package.sh

stage asan-build
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMLO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

stage asan-tests
ctest --test-dir build-asan --output-on-failure -j "$jobs"

stage fuzz
bash scripts/fuzz.sh

# The Windows program and every suite but the window's, cross-built and run
# under wine64; then its installer and zip.
stage windows-deps
bash scripts/windows-deps.sh

stage windows-build
bash scripts/build-windows.sh --all

stage windows-tests
bash scripts/test-windows.sh

stage notices
bash scripts/check-notices.sh

stage style
bash scripts/check-style.sh

stage
