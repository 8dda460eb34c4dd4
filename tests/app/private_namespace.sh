# What the wrappers that run a test in private namespaces share, sourced
# (run_in_private_network.sh, run_without_library.sh):
#   cannot_run REASON           reports the test skipped (exit 77), except in
#                               CI (CI=true), where a skip is a failure
#   need_root_and_tools WHAT TOOL...
#                               cannot_run unless root (WHAT needs it) with
#                               every TOOL on PATH
#   run_unshared KINDS NAME SCRIPT [ARGS...]
#                               runs SCRIPT under bash -e, named NAME, with
#                               ARGS, in new namespaces of KINDS (net,mount)
# shellcheck shell=bash

cannot_run() {
  if [ "${CI:-}" = "true" ]; then
    echo "FAILED: $1 (CI runs every test)"
    exit 1
  fi
  echo "SKIPPED: $1"
  exit 77
}

need_root_and_tools() {
  local what=$1 tool
  shift
  if [ "$(id -u)" -ne 0 ]; then
    cannot_run "$what needs root"
  fi
  for tool in "$@"; do
    command -v "$tool" >/dev/null || cannot_run "$tool is missing"
  done
}

run_unshared() {
  local kinds=$1 name=$2 script=$3 kind flags=()
  shift 3
  for kind in ${kinds//,/ }; do
    flags+=("--$kind")
  done
  unshare "${flags[@]}" -- bash -ec "$script" "$name" "$@"
}
