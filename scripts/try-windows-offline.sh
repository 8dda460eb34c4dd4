#!/usr/bin/env bash
# Runs the Windows console program's test build (a .com) under wine64
# against a local stand-in of the three services, which records each address
# as a web back end decodes it:
#   try-windows-offline.sh --service baidu "http://例子.cn/?a=1&b=2#x"
# Prints the program's output, its exit code and what the stand-in decoded.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh --all >/dev/null
program=build-windows/tests/app/tamlo_shorturl_under_test.com
work=$(mktemp -d)
# Every service answers http://HOST/ok.
echo ok >"$work/mode"
coproc STAND_IN { exec python3 tests/services/services_stand_in.py --port 0 --dir "$work" --until-stdin-closes; }
read -r port _ <&"${STAND_IN[0]}"
# Closing the stand-in's input ends it.
trap '[ -z "${STAND_IN[1]:-}" ] || eval "exec ${STAND_IN[1]}>&-"; wait; scripts/wine-run.sh build-windows/wine --end; rm -rf "$work"' EXIT
connect=""
for host in tamlo.cn dwz.cn bailu.cn; do
  connect="${connect:+$connect,}$host:80:127.0.0.1:$port"
done
status=0
TAMLO_TEST_CONNECT_TO="$connect" \
  scripts/wine-run.sh build-windows/wine "$program" "$@" || status=$?
echo "exit code: $status"
for record in "$work"/decoded-*.txt; do
  [ -e "$record" ] || continue
  python3 - "$record" <<'PYTHON'
import sys
for line in open(sys.argv[1], encoding="ascii"):
    if line.startswith("standard"):
        for field in line.split()[1:]:
            name, value = (bytes.fromhex(part) for part in field.split(":"))
            if name == b"url":
                print("the stand-in decoded:", value.decode("gbk"))
PYTHON
done
