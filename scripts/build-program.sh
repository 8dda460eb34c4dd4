#!/usr/bin/env bash
# Sets the machine up and builds the program; prints nothing but the build's
# own progress. The program lands in build/src/app/tamlo_shorturl.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF -DTAMLO_BENCHMARKS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target tamlo_shorturl
