#!/usr/bin/env bash
# Sets the machine up, builds the program and opens its window.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run it inside a desktop session, or under Xvfb: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi
bash scripts/build-program.sh
exec build/src/app/tamlo_shorturl
