#!/usr/bin/env bash
# Runs a Windows program that opens windows under wine64 on a display of its
# own: a private Xvfb screen and a wine prefix with the X11 driver in STATE,
# with a wineserver of its own that ends with the program.
#   wine-window-run.sh STATE PROGRAM.exe ARGS...   the program's exit code
# TAMLO_WINE_LOCALE (see wine-run.sh) picks the locale.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: wine-window-run.sh STATE PROGRAM.exe ARGS..." >&2
  exit 2
fi
here=$(dirname "$(realpath "$0")")
state=$(realpath -m "$1")
shift
if ! command -v Xvfb >/dev/null; then
  echo "wine-window-run: Xvfb is not installed; run scripts/setup.sh" >&2
  exit 127
fi
mkdir -p "$state"

# Xvfb picks a free display number and prints it.
display_file="$state/display"
rm -f "$display_file"
Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp -noreset >"$display_file" 2>"$state/xvfb.log" &
xvfb=$!
# Whatever happens, neither wine nor the display outlives the run.
trap 'WINEPREFIX="$state/prefix" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
      kill "$xvfb" 2>/dev/null || true
      wait "$xvfb" 2>/dev/null || true' EXIT
for _ in $(seq 1 100); do
  [ -s "$display_file" ] && break
  sleep 0.1
done
if [ ! -s "$display_file" ]; then
  echo "wine-window-run: Xvfb did not start; see $state/xvfb.log" >&2
  exit 1
fi
display=$(head -n1 "$display_file")
export DISPLAY=":$display"
status=0
TAMLO_WINE_GRAPHICS=x11 bash "$here/wine-run.sh" "$state" "$@" || status=$?
exit "$status"
