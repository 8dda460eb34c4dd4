#!/usr/bin/env bash
# Checks the code's style and the defects the tools can see, and fails on any
# finding:
#   format  clang-format 14 would change no C++ file (.clang-format)
#   tidy    clang-tidy 14 finds nothing in any translation unit (.clang-tidy),
#           read through three compile databases:
#             build/          src/, tests/ and bench/ as Linux builds them
#             build-windows/  what only Windows compiles (src/windows/,
#                             tests/windows/, *_windows.cpp) and the shared
#                             files with a _WIN32 or __MINGW branch, clang aimed at
#                             mingw-w64's target and headers
#             build-fuzz/     the fuzz targets in fuzz/
#   shell   shellcheck passes every shell script
#   python  pyflakes passes every Python stand-in
#
#   bash scripts/check-style.sh [format|tidy|shell|python]...   (all by default)
#   bash scripts/check-style.sh --apply-format                 (rewrites the C++ files)
#
# tidy needs the three trees configured and built (scripts/test.sh makes
# build/ with TAMLO_BENCHMARKS=ON, scripts/fuzz.sh build-fuzz/ and
# scripts/test-windows.sh build-windows/): their compile databases and the
# files their builds generate. STYLE_JOBS sets the number of clang-tidy
# processes (2 by default); STYLE_TIDY_FILES, a regular expression matched
# from the start of a file's path in the repository, narrows tidy to some
# files (src/web/ for instance). tests/style/check_style_test.sh proves that
# each stage fails on a planted fault.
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

# The files only Windows compiles, and the shared ones whose _WIN32 or __MINGW branch
# only the Windows build sees (as a regular expression of their paths).
windows_only='src/windows/|tests/windows/|(src|tests)/.*_windows\.cpp$'
windows_files() {
  local shared
  shared="$(tracked '*.cpp' | grep -vE "^($windows_only)" | xargs -r grep -lE '_WIN32|__MINGW' | sed 's/\./\\./g' | paste -sd'|')" || true
  echo "$windows_only${shared:+|($shared)\$}"
}

# tidy_tree <build folder> <the script that makes it> <files (regular expression)> [clang-tidy argument]...
# Findings are errors (WarningsAsErrors in .clang-tidy), so a finding fails
# the run; only the findings themselves are shown.
tidy_tree() {
  local tree="$1" maker="$2" files="$3"
  shift 3
  if [ ! -f "$tree/compile_commands.json" ]; then
    echo "tidy: $tree/compile_commands.json is missing: configure and build $tree/ first ($maker)"
    return 1
  fi
  local log status=0
  log="$(mktemp)"
  run-clang-tidy-14 -p "$tree" -j "${STYLE_JOBS:-2}" -quiet "$@" "^$root/(?=${STYLE_TIDY_FILES:-})($files)" >"$log" 2>&1 \
    || status=$?
  sed 's/\x1b\[[0-9;]*m//g' "$log" \
    | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter|^clang-tidy-14 |^Running clang-tidy' \
    || true
  rm -f "$log"
  return "$status"
}

check_tidy() {
  local status=0
  tidy_tree build scripts/test.sh '(src|tests|bench)/' || status=1
  # clang reads the Windows tree as mingw-w64's g++ does: its target, its C
  # headers and the C++ library of its GCC (the posix thread model's), never
  # the host's.
  local libgcc gcc_dir
  if libgcc="$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)"; then
    gcc_dir="$(dirname "$libgcc")"
    tidy_tree build-windows scripts/test-windows.sh "$(windows_files)" \
      -extra-arg=--target=x86_64-w64-mingw32 -extra-arg=--sysroot=/usr/x86_64-w64-mingw32 -extra-arg=-nostdinc++ \
      -extra-arg=-isystem"$gcc_dir/include/c++" -extra-arg=-isystem"$gcc_dir/include/c++/x86_64-w64-mingw32" \
      -extra-arg=-isystem"$gcc_dir/include/c++/backward" || status=1
  else
    echo "tidy: x86_64-w64-mingw32-g++-posix is missing (bash scripts/setup.sh installs it)"
    status=1
  fi
  tidy_tree build-fuzz scripts/fuzz.sh 'fuzz/' || status=1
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
