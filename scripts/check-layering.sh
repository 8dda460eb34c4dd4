#!/usr/bin/env bash
# Fails when a folder of src/ includes one above it, when a Qt header or the
# Qt libraries turn up outside src/qt, or when SQLite leaves src/history:
#
#   text <- web, json <- services <- app <- cli <- qt   history alone; app and above use it
#                                                cli <- windows (the Windows front end, beside qt)
#
# The command line (cli) is over the core and beside the two windows: only a
# front end's main, which picks the window or the command line, includes it.
#
# Usage: check-layering.sh [SRC_FOLDER]   (default: this repository's src/)
#        check-layering.sh --self-test    plants each kind of violation in a
#                                         small tree and fails unless each one
#                                         is caught (and the clean tree passes)
set -euo pipefail

# Which folders each folder may include from (its own included).
declare -A may_include=(
  [text]="text"
  [web]="text web"
  [json]="text json"
  [services]="text web json services"
  [history]="history"
  [app]="text web json services history app"
  [cli]="text web json services history app cli"
  [qt]="text web json services history app cli qt"
  [windows]="text web json services history app cli windows"
)

# Prints one line per violation in the tree below $1; returns 1 when any.
check() {
  local src=$1 found=0 folder file line target
  for folder in "$src"/*/; do
    folder=$(basename "$folder")
    if [ -z "${may_include[$folder]+set}" ]; then
      echo "layering: src/$folder has no place in the layering (add it to scripts/check-layering.sh)"
      found=1
      continue
    fi
    while IFS= read -r -d '' file; do
      while IFS= read -r line; do
        target=${line#*\"}
        target=${target%%/*}
        if [[ " ${may_include[$folder]} " != *" $target "* ]]; then
          echo "layering: ${file#"$src"/} includes $target/, above or beside src/$folder: ${line}"
          found=1
        fi
      done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"/]+/' "$file" || true)
      if [ "$folder" != qt ]; then
        while IFS= read -r line; do
          echo "layering: ${file#"$src"/} includes a Qt header outside src/qt: ${line}"
          found=1
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<(Qt[A-Za-z]*/)?Q[A-Za-z0-9_]*(\.h)?>' "$file" || true)
      fi
      if [ "$folder" != history ]; then
        while IFS= read -r line; do
          echo "layering: ${file#"$src"/} includes SQLite outside src/history: ${line}"
          found=1
        done < <(grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*<sqlite3(ext)?\.h>' "$file" || true)
      fi
    done < <(find "$src/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
    if [ "$folder" != qt ] && [ -f "$src/$folder/CMakeLists.txt" ] \
       && grep -qE 'Qt[56]?::|find_package\(Qt' "$src/$folder/CMakeLists.txt"; then
      echo "layering: src/$folder/CMakeLists.txt uses Qt outside src/qt"
      found=1
    fi
  done
  return "$found"
}

# A clean small tree, then each violation planted alone in a copy of it.
self_test() {
  local work failures=0
  work=$(mktemp -d)
  trap 'rm -rf "$work"' RETURN
  local folder
  for folder in "${!may_include[@]}"; do
    mkdir -p "$work/clean/$folder"
  done
  printf '#include "text/text.h"\n' >"$work/clean/web/url.cpp"
  printf '#include "text/text.h"\n#include "web/url.h"\n#include "json/json_document.h"\n' >"$work/clean/services/routines.cpp"
  printf '#include "history/history_store.h"\n#include "services/table.h"\n#include <qrencode.h>\n' >"$work/clean/app/qr.cpp"
  printf '#include "app/shorten_command.h"\n#include <QWidget>\n#include <QtCore/QString>\n' >"$work/clean/qt/window.cpp"
  printf '#include "cli/command_line.h"\n' >"$work/clean/qt/main.cpp"
  printf '#include "app/shorten_command.h"\n' >"$work/clean/cli/command_line.cpp"
  printf '#include <sqlite3.h>\n' >"$work/clean/history/store.cpp"
  printf 'find_package(Qt6 REQUIRED COMPONENTS Widgets)\n' >"$work/clean/qt/CMakeLists.txt"
  if ! check "$work/clean" >"$work/clean.log"; then
    echo "layering self-test: the clean tree was refused:" >&2
    cat "$work/clean.log" >&2
    failures=$((failures + 1))
  fi

  # name|file to write, relative to src|its line
  local cases=(
    'text includes web|text/a.cpp|#include "web/url.h"'
    'web includes json|web/a.h|#include "json/json_document.h"'
    'json includes services|json/a.cpp|#include "services/table.h"'
    'services includes app|services/a.cpp|#  include "app/shorten_command.h"'
    'app includes qt|app/a.cpp|#include "qt/main_window.h"'
    'app includes cli|app/a.cpp|#include "cli/command_line.h"'
    'cli includes qt|cli/a.cpp|#include "qt/main_window.h"'
    'cli includes windows|cli/a.cpp|#include "windows/main_window.h"'
    'history includes text|history/a.cpp|#include "text/text.h"'
    'app includes a Qt header|app/a.h|#include <QString>'
    'services includes a Qt module header|services/a.cpp|#include <QtWidgets/QWidget>'
    'app includes SQLite|app/a.cpp|#include <sqlite3.h>'
    'a folder without a place|extra/a.cpp|#include "text/text.h"'
    'app links Qt|app/CMakeLists.txt|target_link_libraries(app PUBLIC Qt6::Widgets)'
  )
  local entry name path content
  for entry in "${cases[@]}"; do
    IFS='|' read -r name path content <<<"$entry"
    rm -rf "$work/planted"
    cp -r "$work/clean" "$work/planted"
    mkdir -p "$(dirname "$work/planted/$path")"
    printf '%s\n' "$content" >>"$work/planted/$path"
    if check "$work/planted" >/dev/null; then
      echo "layering self-test: not caught: $name" >&2
      failures=$((failures + 1))
    fi
  done
  if [ "$failures" -ne 0 ]; then
    return 1
  fi
  echo "layering self-test: the clean tree passes, all ${#cases[@]} planted violations are caught"
}

if [ "${1:-}" = --self-test ]; then
  self_test
  exit
fi
src=${1:-"$(cd "$(dirname "$0")/.." && pwd)/src"}
if check "$src"; then
  echo "layering: src/ keeps its layers"
else
  exit 1
fi
