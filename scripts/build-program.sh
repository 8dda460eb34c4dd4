#!/usr/bin/env bash
# Sets the machine up and builds the program; prints nothing but the build's
# own progress. The program lands in build/src/app/tamlo_shorturl.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
# build/ as the test command and the package have it, so that neither
# rebuilds it with other flags; only the program is built here.
bash scripts/configure-build.sh >/dev/null
cmake --build build -j "$(nproc)" --target tamlo_shorturl
