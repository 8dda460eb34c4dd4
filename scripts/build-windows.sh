#!/usr/bin/env bash
# Builds the Windows program here, cross-compiled with mingw-w64, into
# build-windows/: the window program tamlo_shorturl.exe and its command line
# tamlo_shorturl.com, each one file that needs no DLL beside the
# system's. The third-party libraries are built once into
# build-windows-deps/ (scripts/windows-deps.sh).
#   build-windows.sh           the programs only (.exe and .com)
#   build-windows.sh --all     the program, its test build and every suite
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --windows
bash scripts/windows-deps.sh
jobs="$(nproc)"
cmake --no-warn-unused-cli -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DBUILD_TESTING=ON -DTAMLO_LINK_AT_BUILD=ON >/dev/null
if [ "${1:-}" = "--all" ]; then
  cmake --build build-windows -j "$jobs"
else
  cmake --build build-windows -j "$jobs" --target tamlo_shorturl tamlo_shorturl_cli
  echo "build-windows/src/windows/tamlo_shorturl.exe"
  echo "build-windows/src/windows/tamlo_shorturl.com"
fi
