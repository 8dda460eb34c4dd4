#!/usr/bin/env bash
# Opens the unmodified program with all three tabs working, without the real
# services: it runs in a private network namespace in which tamlo.cn, dwz.cn
# and bailu.cn resolve to 127.0.0.1, where a local stand-in answers on port 80
# (tests/services/services_stand_in.py). Needs root (unshare, mount) and a display
# reachable through a socket file (a local X server, Xvfb or Wayland).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "try-offline needs root for its private network namespace: sudo bash scripts/try-offline.sh" >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: run it inside a desktop session, or under Xvfb: xvfb-run -a bash scripts/try-offline.sh" >&2
  exit 1
fi
bash scripts/build-program.sh
exec bash tests/app/run_in_private_network.sh tests/services/services_stand_in.py "$PWD/build/src/app/tamlo_shorturl"
