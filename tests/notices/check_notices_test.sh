#!/usr/bin/env bash
# scripts/check-notices.sh against the built program: it passes with the
# notices' own list, and fails, naming the library, when the list lacks the
# line of a library the program loads, of one on its link line, or of an
# archive built into it.
#
#   check_notices_test.sh SOURCE_DIR PROGRAM
set -euo pipefail
source_dir="$1"
program="$2"
list="$source_dir/THIRD-PARTY-NOTICES/linked-libraries.txt"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

if ! bash "$source_dir/scripts/check-notices.sh" "$program" >"$scratch/out" 2>&1; then
  echo "FAIL: the notices' own list is refused:"; cat "$scratch/out"
  failures=$((failures + 1))
fi

# name of the case | lines removed from the list (grep -E) | library the check must name
cases=(
  "loaded at run time|^linux +libqrencode\.so\.4 |libqrencode.so.4"
  "on the link line|^linux +-lm |-lm"
  "archive built in|^any +libduktape_timed\.a |libduktape_timed.a"
  "C runtime|^linux +libc\.so\.6 |libc.so.6"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name removed library <<<"$row"
  grep -Ev "$removed" "$list" >"$scratch/list"
  if cmp -s "$scratch/list" "$list"; then
    echo "FAIL ($name): the pattern '$removed' removes no line of the list"
    failures=$((failures + 1))
    continue
  fi
  if NOTICES_LIST="$scratch/list" bash "$source_dir/scripts/check-notices.sh" "$program" >"$scratch/out" 2>&1; then
    echo "FAIL ($name): passes without the line for $library"
    failures=$((failures + 1))
  elif ! grep -qF "links $library, which" "$scratch/out"; then
    echo "FAIL ($name): fails without naming $library:"; cat "$scratch/out"
    failures=$((failures + 1))
  fi
done

# A component the list names must have its section in the notices.
sed 's/ qrencode$/ qrencode-unnoticed/' "$list" >"$scratch/list"
if NOTICES_LIST="$scratch/list" bash "$source_dir/scripts/check-notices.sh" "$program" >"$scratch/out" 2>&1 \
   || ! grep -qF "component 'qrencode-unnoticed'" "$scratch/out"; then
  echo "FAIL (component without a section): not refused"; cat "$scratch/out"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check-notices: all cases hold"
exit "$failures"
