#!/usr/bin/env bash
# Runs a program where the dynamic loader cannot find one library at all: in
# a private mount namespace, the folder that holds it is covered by one with
# links to everything else in it. Needs root (unshare, mount); otherwise
# reports the test skipped with exit code 77 - except in CI (CI=true), where
# a skip is a failure.
#
# Usage: run_without_library.sh SONAME PROGRAM [ARGS...]   (SONAME: libcurl.so.4, ...)
set -euo pipefail

# shellcheck source=tests/app/private_namespace.sh
source "$(dirname "${BASH_SOURCE[0]}")/private_namespace.sh"
need_root_and_tools "a private mount namespace" unshare mount ldconfig
soname=$1
shift
# awk reads the whole list: leaving early would end ldconfig with SIGPIPE,
# which pipefail turns into a silent failure of this script.
found=$(ldconfig -p | awk -v soname="$soname" '$1 == soname && found == "" { found = $NF } END { print found }')
[ -n "$found" ] || { echo "FAILED: no $soname installed to hide (scripts/setup.sh installs it)"; exit 1; }
folder=$(dirname "$(readlink -f "$found")")

# shellcheck disable=SC2016 # the inner script expands its own arguments
run_unshared mount hide-library '
  soname=$1 folder=$2
  shift 2
  state=$(mktemp -d)
  mkdir "$state/original" "$state/cover"
  mount --bind "$folder" "$state/original"
  # The links are made before the cover goes up: ln itself needs the folder.
  mount -t tmpfs cover "$state/cover"
  ln -s "$state/original"/* "$state/cover"/
  rm -f "$state/cover/$soname" "$state/cover/$soname".*
  mount --bind "$state/cover" "$folder"
  exec "$@"
' "$soname" "$folder" "$@"
