# Counted checks for the package checks, sourced:
#   checks_begin NAME LOG   every line starts "NAME: "; LOG holds a check's output
#   pass TEXT, fail TEXT    count one check the script judged itself
#   check TEXT COMMAND...   one check, COMMAND's output shown only when it fails
#   checks_end              prints "NAME: N passed, N failed"; fails after any failure
# shellcheck shell=bash

checks_begin() {
  checks_name=$1
  checks_log=$2
  passed=0
  failed=0
}

pass() { echo "$checks_name: ok: $1"; passed=$((passed + 1)); }
fail() { echo "$checks_name: FAILED: $1" >&2; failed=$((failed + 1)); }

check() {
  local name=$1
  shift
  if "$@" >"$checks_log" 2>&1; then
    pass "$name"
  else
    fail "$name"
    sed 's/^/    /' "$checks_log" >&2
  fi
}

checks_end() {
  echo "$checks_name: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
