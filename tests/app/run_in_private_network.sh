#!/usr/bin/env bash
# Runs a test program inside a private network namespace in which the three
# service host names resolve to 127.0.0.1, where the local stand-in listens
# on port 80. Needs root (unshare, mount); otherwise reports the test skipped
# with exit code 77 - except in CI (CI=true), where a skip is a failure.
#
# Usage: run_in_private_network.sh [--no-stand-in] STAND_IN_SCRIPT TEST_PROGRAM [ARGS...]
set -euo pipefail

start_stand_in=1
if [ "${1:-}" = "--no-stand-in" ]; then
  start_stand_in=0
  shift
fi
stand_in=$1
shift

# shellcheck source=tests/app/private_namespace.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_namespace.sh"
need_root_and_tools "a private network namespace" unshare ip mount python3

state=$(mktemp -d)
trap 'rm -rf "$state"' EXIT
printf '127.0.0.1\tlocalhost tamlo.cn dwz.cn bailu.cn\n::1\tlocalhost\n' > "$state/hosts"
export STAND_IN_DIR=$state

# Inside: loopback up, our hosts file over /etc/hosts (private mount
# namespace), the stand-in on port 80, then the test program.
# shellcheck disable=SC2016 # the inner script expands its own arguments
run_unshared net,mount private-network '
  state=$1 stand_in=$2 start_stand_in=$3
  shift 3
  ip link set lo up
  mount --bind "$state/hosts" /etc/hosts
  if [ "$start_stand_in" = 1 ]; then
    python3 "$stand_in" --port 80 --dir "$state" &
    stand_in_pid=$!
    # Python can take long to start on a loaded machine: poll for up to 60 s,
    # and give up at once when the stand-in has died.
    deadline=$((SECONDS + 60))
    until [ -e "$state/ready" ]; do
      kill -0 "$stand_in_pid" 2>/dev/null || { echo "stand-in exited before it was ready"; exit 1; }
      [ "$SECONDS" -lt "$deadline" ] || { echo "stand-in not ready after 60 s"; exit 1; }
      sleep 0.05
    done
  fi
  status=0
  "$@" || status=$?
  if [ "$start_stand_in" = 1 ]; then
    kill "$stand_in_pid" 2>/dev/null || true
    wait "$stand_in_pid" 2>/dev/null || true
  fi
  exit $status
' "$state" "$stand_in" "$start_stand_in" "$@"
