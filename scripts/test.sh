#!/usr/bin/env bash
# Sets the machine up, checks the layering of src/, builds everything and runs
# every test: the suites as built for use, the Debian package (made from that
# same build, installed, run and purged), the same suites under AddressSanitizer and
# UBSan, every fuzz target for a short fixed time, the Windows build and its
# suites under wine64 with its installer and zip (installed, run and
# uninstalled), then the third-party notices against the built programs and
# the style checks (clang-format, clang-tidy over the compile databases of
# build/, build-windows/ and build-fuzz/, shellcheck, pyflakes): last, since
# tidy reads all three trees.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs="$(nproc)"

# The layers first: a violation needs no build to be seen.
bash scripts/check-layering.sh --self-test
bash scripts/check-layering.sh

# One build of the Linux sources, with the Debian package's flags, serves the
# suites and the package.
bash scripts/configure-build.sh
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

bash scripts/test-package.sh

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAMLO_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

bash scripts/fuzz.sh

# The Windows program and every suite but the window's, cross-built and run
# under wine64; then its installer and zip.
bash scripts/test-windows.sh

bash scripts/check-notices.sh
bash scripts/check-style.sh
