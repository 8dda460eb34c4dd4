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
# processes (one per core by default); STYLE_TIDY_FILES, a regular expression matched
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

# tidy_plan WORK ROOT [TREE FILES]...: for each build folder TREE, the
# entries of its compile database whose file's path in the repository matches
# FILES (a regular expression, narrowed by STYLE_TIDY_FILES) go into a
# database of their own, WORK/TREE/compile_commands.json. An entry that
# differs from an earlier one of the same file only in its object file (the
# program's main.cpp built into the program, a test and a benchmark) is the
# same translation unit and is left out. Prints one "TREE<tab>FILE" line per
# file to analyse, the ones that include the most first (the size of the
# dependency file the build wrote beside the object file), so that no large
# one is left to run alone at the end.
tidy_plan() {
  /usr/bin/python3 - "$@" <<'PYTHON'
import json, os, re, shlex, sys

work, root, narrow, pairs = sys.argv[1], sys.argv[2], os.environ.get("STYLE_TIDY_FILES", ""), sys.argv[3:]
plan = []
for tree, files in zip(pairs[0::2], pairs[1::2]):
    wanted = re.compile(f"^{re.escape(root)}/(?={narrow})({files})")
    with open(os.path.join(tree, "compile_commands.json"), encoding="utf-8") as database:
        entries = json.load(database)
    kept, seen, weights = [], set(), {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if not wanted.match(path):
            continue
        arguments = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        depfile = ""
        if "-o" in arguments:
            at = arguments.index("-o")
            depfile = os.path.join(entry["directory"], arguments[at + 1] + ".d")
            arguments = arguments[:at] + arguments[at + 2:]
        # Its folder matters only to a relative path among its arguments.
        relative = any(not a.startswith(("-", "/")) and a != entry["file"] for a in arguments[1:])
        key = (path, tuple(arguments), entry["directory"] if relative else "")
        if key in seen:
            continue
        seen.add(key)
        kept.append(entry)
        weights[path] = weights.get(path, 0) + (os.path.getsize(depfile) if os.path.isfile(depfile) else 0)
    os.makedirs(os.path.join(work, tree), exist_ok=True)
    with open(os.path.join(work, tree, "compile_commands.json"), "w", encoding="utf-8") as database:
        json.dump(kept, database, indent=1)
    plan += [(weight, tree, path) for path, weight in weights.items()]
for weight, tree, path in sorted(plan, key=lambda job: -job[0]):
    print(f"{tree}\t{path}")
PYTHON
}

# Each diagnostic once: a header's finding comes from every translation unit
# that includes it, in one tree or several. Drops the counts clang-tidy
# prints beside the findings.
tidy_report() {
  sed 's/\x1b\[[0-9;]*m//g' "$@" \
    | grep -vE '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' \
    | awk '
        /^[^ ].*:[0-9]+:[0-9]+: (error|warning): / { flush(); block = $0; next }
        block != "" && !/^[0-9]+ warnings? treated as errors?$/ && !/^Error while processing / { block = block "\n" $0; next }
        { flush(); print }
        function flush() { if (block != "" && !seen[block]++) print block; block = "" }
        END { flush() }'
}

# clang-tidy over every translation unit of the three trees, as one queue
# for all cores (STYLE_JOBS processes, one per core by default): the Windows
# tree's and the fuzz tree's few files do not wait for the Linux tree's last
# ones. Findings are errors (WarningsAsErrors in .clang-tidy), so a finding
# fails the run; only the findings themselves are shown.
check_tidy() {
  local status=0 work tree maker files pairs=() windows_args=()
  work="$(mktemp -d)"
  # clang reads the Windows tree as mingw-w64's g++ does: its target, its C
  # headers and the C++ library of its GCC (the posix thread model's), never
  # the host's.
  local libgcc gcc_dir
  if libgcc="$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)"; then
    gcc_dir="$(dirname "$libgcc")"
    windows_args=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=--sysroot=/usr/x86_64-w64-mingw32
      --extra-arg=-nostdinc++ --extra-arg=-isystem"$gcc_dir/include/c++"
      --extra-arg=-isystem"$gcc_dir/include/c++/x86_64-w64-mingw32"
      --extra-arg=-isystem"$gcc_dir/include/c++/backward")
  else
    echo "tidy: x86_64-w64-mingw32-g++-posix is missing (bash scripts/setup.sh installs it)"
    status=1
  fi
  # <build folder>|<the script that makes it>|<files (regular expression)>
  local trees=("build|scripts/test.sh|(src|tests|bench)/" "build-fuzz|scripts/fuzz.sh|fuzz/")
  [ ${#windows_args[@]} -eq 0 ] || trees+=("build-windows|scripts/test-windows.sh|$(windows_files)")
  local entry
  for entry in "${trees[@]}"; do
    IFS='|' read -r tree maker files <<<"$entry"
    # The file regular expression may hold '|' itself: the rest of the line.
    files=${entry#"$tree|$maker|"}
    if [ -f "$tree/compile_commands.json" ]; then
      pairs+=("$tree" "$files")
    else
      echo "tidy: $tree/compile_commands.json is missing: configure and build $tree/ first ($maker)"
      status=1
    fi
  done
  local plan=()
  if [ ${#pairs[@]} -gt 0 ]; then
    if ! tidy_plan "$work" "$root" "${pairs[@]}" >"$work/plan"; then
      echo "tidy: the compile databases could not be read"
      status=1
    fi
    mapfile -t plan <"$work/plan"
    # Unnarrowed, every tree has files to read: none at all is a fault here.
    if [ ${#plan[@]} -eq 0 ] && [ -z "${STYLE_TIDY_FILES:-}" ]; then
      echo "tidy: no translation unit to read in ${pairs[*]}"
      status=1
    fi
  fi

  local jobs="${STYLE_JOBS:-$(nproc)}" running=0 number=0 line file args
  for line in "${plan[@]}"; do
    tree=${line%%$'\t'*}
    file=${line#*$'\t'}
    args=()
    [ "$tree" != build-windows ] || args=("${windows_args[@]}")
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
    number=$((number + 1))
    (clang-tidy-14 -p "$work/$tree" --quiet "${args[@]}" "$file" >"$work/$number.log" 2>&1 \
      || touch "$work/$number.failed") &
    running=$((running + 1))
  done
  wait
  local logs=()
  for ((n = 1; n <= number; n++)); do
    logs+=("$work/$n.log")
    [ ! -e "$work/$n.failed" ] || status=1
  done
  [ ${#logs[@]} -eq 0 ] || tidy_report "${logs[@]}"
  rm -rf "$work"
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
