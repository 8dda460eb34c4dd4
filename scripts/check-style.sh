#!/usr/bin/env bash
# Checks the code's style and the defects the tools can see, and fails on any
# finding:
#   format  clang-format 14 would change no C++ file (.clang-format)
#   tidy    clang-tidy 14 finds nothing in any translation unit of src/ and
#           tests/ (.clang-tidy), read through build/compile_commands.json
#   shell   shellcheck passes every shell script
#   python  pyflakes passes every Python stand-in
#
#   bash scripts/check-style.sh [format|tidy|shell|python]...   (all by default)
#   bash scripts/check-style.sh --apply-format                 (rewrites the C++ files)
#
# tidy needs a configured and built build/ (scripts/test.sh makes it): the
# compile database and the files the build generates. STYLE_JOBS sets the
# number of clang-tidy processes (2 by default); STYLE_TIDY_FILES, a regular
# expression, narrows tidy to some files (src/web/ for instance).
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

tracked() {
  if [ -d .git ] || [ -f .git ]; then
    git ls-files -- "$@"
  else
    local pattern patterns=()
    for pattern in "$@"; do
      patterns+=(-o -name "$pattern")
    done
    find . -path './build*' -prune -o -path './.git' -prune -o -type f \( -false "${patterns[@]}" \) -print \
      | sed 's|^\./||' | sort
  fi
}

cxx_files() { tracked '*.cpp' '*.h'; }

# Every shell script: by its name, or by a bash or sh first line.
shell_scripts() {
  {
    tracked '*.sh'
    local file
    while IFS= read -r file; do
      if head -n1 "$file" 2>/dev/null | grep -qE '^#!.*\b(ba)?sh\b'; then
        echo "$file"
      fi
    done < <(tracked '*' | grep -vE '\.(sh|cpp|h|py|md|txt)$|^fuzz/corpus/')
  } | sort -u
}

if [ "${1:-}" = --apply-format ]; then
  cxx_files | xargs clang-format-14 -i
  exit 0
fi

check_format() {
  # One clang-format for all files; it reports each place it would change.
  local report
  report="$(cxx_files | xargs clang-format-14 --dry-run --Werror 2>&1 >/dev/null)" && return 0
  echo "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/format: clang-format would change \1/p' \
    | sort -u
  echo "format: $(echo "$report" | grep -c 'code should be clang-formatted') places; bash scripts/check-style.sh --apply-format rewrites them"
  return 1
}

check_tidy() {
  if [ ! -f build/compile_commands.json ]; then
    echo "tidy: build/compile_commands.json is missing: configure and build build/ first (scripts/test.sh)"
    return 1
  fi
  # Findings are errors (WarningsAsErrors in .clang-tidy), so a finding fails
  # the run; only the findings themselves are shown.
  local log status=0
  log="$(mktemp)"
  run-clang-tidy-14 -p build -j "${STYLE_JOBS:-2}" -quiet "^$root/${STYLE_TIDY_FILES:-(src|tests)/}" >"$log" 2>&1 || status=$?
  sed 's/\x1b\[[0-9;]*m//g' "$log" \
    | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy-14 |^Running clang-tidy' \
    || true
  rm -f "$log"
  return "$status"
}

check_shell() {
  local scripts=()
  mapfile -t scripts < <(shell_scripts)
  shellcheck "${scripts[@]}"
}

check_python() {
  local files=()
  mapfile -t files < <(tracked '*.py')
  # Debian's pyflakes belongs to Debian's python3, whatever python3 comes first in PATH.
  /usr/bin/python3 -m pyflakes "${files[@]}"
}

stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
  stages=(format tidy shell python)
fi
failed=()
for stage in "${stages[@]}"; do
  case "$stage" in
    format | tidy | shell | python) ;;
    *) echo "check-style: unknown stage '$stage' (format, tidy, shell, python)" >&2; exit 2 ;;
  esac
  start=$SECONDS
  if "check_$stage"; then
    echo "check-style: $stage passed ($((SECONDS - start)) s)"
  else
    echo "check-style: $stage FAILED ($((SECONDS - start)) s)"
    failed+=("$stage")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "check-style: failed: ${failed[*]}" >&2
  exit 1
fi
