#!/usr/bin/env bash
# Run by run_without_library.sh libsqlite3.so.0: SQLite is loaded only when
# the history is first used, so the program starts without it and reports the
# history problem when it matters - here, listing a history file that exists.
# Usage: history_without_sqlite.sh PROGRAM
set -uo pipefail
program=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
mkdir "$data/tamlo_shorturl"
: > "$data/tamlo_shorturl/history.sqlite"

err=$(XDG_DATA_HOME=$data "$program" --history 2>&1 >/dev/null)
status=$?
expected="tamlo_shorturl: 无法打开历史记录数据库：$data/tamlo_shorturl/history.sqlite（cannot load libsqlite3.so.0）"
if [ "$status" -ne 1 ] || [ "$err" != "$expected" ]; then
  echo "FAILED: exit code $status (expected 1), standard error:"
  echo "$err"
  echo "expected:"
  echo "$expected"
  exit 1
fi
echo "history problem reported: $err"
