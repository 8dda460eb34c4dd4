#!/usr/bin/env bash
# scripts/check-style.sh against a small tree of its own: it passes the tree as
# written, and each stage fails, naming the file, on one planted fault: a
# misformatted file; a tidy finding in each compile database it reads (Linux,
# bench, Windows, a shared file's _WIN32 branch, fuzz); a shellcheck finding;
# a pyflakes finding. A file built into two targets with different flags is
# read with each target's; a finding in a header that translation units of
# all three trees include is reported once. Each tidy case narrows the run to
# the planted file (STYLE_TIDY_FILES), so the whole test takes seconds.
#
#   check_style_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

# A count read with strtol passes; the same with atoi is cert-err34-c's finding.
count() { echo "int $1(const char* $2) { return static_cast<int>(std::strtol($2, nullptr, 10)); }"; }
plant_atoi() { echo "s/static_cast<int>(std::strtol($1, nullptr, 10))/std::atoi($1)/"; }

cxx_file() {
  [ $# -eq 0 ] || printf '%s\n' "$@" ''
  printf '%s\n' '#include <cstdlib>' '#include <string>' '' 'namespace tamlo {' ''
}

# database <tree> <compiler and flags> <file>[|<its own flags>]...: the compile
# database of one build folder, as CMake writes it; a file given twice is
# built into two targets, each with its object file.
database() {
  local tree="$1" compiler="$2" item file flags separator='' number=0
  shift 2
  {
    echo '['
    for item in "$@"; do
      file=${item%%|*}
      flags=${item#"$file"}
      flags=${flags#|}
      number=$((number + 1))
      printf '%s{"directory": "%s", "command": "%s %s -std=c++20 -I%s/src -o %s.%d.o -c %s/%s", "file": "%s/%s"}\n' \
        "$separator" "$tree" "$compiler" "$flags" "$tree" "$(basename "$file")" "$number" "$tree" "$file" "$tree" "$file"
      separator=','
    done
    echo ']'
  }
}

# The tree: the script, the project's style files and one clean file for
# each place the script reads. Without .git the script finds the files itself.
make_tree() {
  local tree="$1"
  mkdir -p "$tree"/{scripts,src/text,src/windows,bench,fuzz,tests/text,build,build-windows,build-fuzz}
  cp "$source_dir/scripts/check-style.sh" "$tree/scripts/"
  cp "$source_dir/.clang-format" "$source_dir/.clang-tidy" "$tree/"
  {
    cxx_file
    echo 'std::string Greeting() { return "hello"; }'
    count Count text
    echo ''
    echo '#ifdef _WIN32'
    count WindowsCount windowsText
    echo '#endif'
    echo ''
    echo '#ifdef TAMLO_SECOND_TARGET'
    count SecondCount secondText
    echo '#endif'
    echo ''
    echo '}  // namespace tamlo'
  } >"$tree/src/text/greeting.cpp"
  # A header that a translation unit of each tree includes.
  {
    printf '%s\n' '#pragma once' '' '#include <cstdlib>' '' 'namespace tamlo {' ''
    echo "inline $(count HeaderCount headerText)"
    echo ''
    echo '}  // namespace tamlo'
  } >"$tree/src/text/counting.h"
  {
    cxx_file '#include <windows.h>' '#include "text/counting.h"'
    echo 'unsigned CodePage() { return GetACP(); }'
    echo 'std::wstring Wide() { return L"hello"; }'
    count Count text
    echo ''
    echo '}  // namespace tamlo'
  } >"$tree/src/windows/code_page.cpp"
  {
    cxx_file '#include "text/counting.h"'
    count BenchCount benchText
    echo ''
    echo '}  // namespace tamlo'
  } >"$tree/bench/greeting_bench.cpp"
  {
    cxx_file '#include "text/counting.h"'
    count FuzzCount fuzzText
    echo ''
    echo '}  // namespace tamlo'
  } >"$tree/fuzz/greeting_fuzz.cpp"
  printf '%s\n' '#!/usr/bin/env bash' "echo \"\$1\"" >"$tree/scripts/greet"
  printf 'import sys\n\nprint(sys.argv)\n' >"$tree/tests/text/stand_in.py"

  # greeting.cpp twice: once more in a target that defines TAMLO_SECOND_TARGET.
  database "$tree" c++ src/text/greeting.cpp bench/greeting_bench.cpp 'src/text/greeting.cpp|-DTAMLO_SECOND_TARGET' \
    >"$tree/build/compile_commands.json"
  database "$tree" 'x86_64-w64-mingw32-g++-posix -DNOMINMAX -DWIN32_LEAN_AND_MEAN -D_WIN32_WINNT=0x0A00' \
    src/text/greeting.cpp src/windows/code_page.cpp >"$tree/build-windows/compile_commands.json"
  database "$tree" 'clang++ -fsanitize=fuzzer-no-link' fuzz/greeting_fuzz.cpp >"$tree/build-fuzz/compile_commands.json"
}

make_tree "$scratch/clean"
if ! bash "$scratch/clean/scripts/check-style.sh" >"$scratch/clean.out" 2>&1; then
  echo "FAIL: the clean tree is refused:"; cat "$scratch/clean.out"
  failures=$((failures + 1))
fi

# name | stage | STYLE_TIDY_FILES | file | planted (sed) | what the output must hold (grep -zE)
cases=(
  "misformatted file|format||src/text/greeting.cpp|s/Greeting() {/Greeting()  {/|format: clang-format would change src/text/greeting\.cpp"
  "tidy finding, Linux|tidy|src/text/greeting|src/text/greeting.cpp|$(plant_atoi text)|/src/text/greeting\.cpp:7:[0-9]+: error: .*\[cert-err34-c"
  "tidy finding, bench|tidy|bench/|bench/greeting_bench.cpp|$(plant_atoi benchText)|/bench/greeting_bench\.cpp:[0-9]+:[0-9]+: error: .*\[cert-err34-c"
  "tidy finding, Windows|tidy|src/windows/|src/windows/code_page.cpp|$(plant_atoi text)|/src/windows/code_page\.cpp:[0-9]+:[0-9]+: error: .*\[cert-err34-c"
  "tidy finding, _WIN32 branch|tidy|src/text/greeting|src/text/greeting.cpp|$(plant_atoi windowsText)|/src/text/greeting\.cpp:10:[0-9]+: error: .*\[cert-err34-c"
  "tidy finding, a second target's flags|tidy|src/text/greeting|src/text/greeting.cpp|$(plant_atoi secondText)|/src/text/greeting\.cpp:14:[0-9]+: error: .*\[cert-err34-c"
  "tidy finding, fuzz|tidy|fuzz/|fuzz/greeting_fuzz.cpp|$(plant_atoi fuzzText)|/fuzz/greeting_fuzz\.cpp:[0-9]+:[0-9]+: error: .*\[cert-err34-c"
  "shellcheck finding|shell||scripts/greet|s/\"\\\$1\"/\$1/|In scripts/greet line 2:.*SC2086"
  "pyflakes finding|python||tests/text/stand_in.py|s/^import sys\$/import os\\nimport sys/|stand_in\.py:1:[0-9:]* 'os' imported but unused"
)
number=0
for row in "${cases[@]}"; do
  IFS='|' read -r name stage narrow file planted expected <<<"$row"
  number=$((number + 1))
  tree="$scratch/case$number"
  make_tree "$tree"
  sed -i "$planted" "$tree/$file"
  if cmp -s "$tree/$file" "$scratch/clean/$file"; then
    echo "FAIL ($name): '$planted' changes nothing in $file"
    failures=$((failures + 1))
    continue
  fi
  if STYLE_TIDY_FILES="$narrow" bash "$tree/scripts/check-style.sh" "$stage" >"$scratch/out" 2>&1; then
    echo "FAIL ($name): the $stage stage passes"; cat "$scratch/out"
    failures=$((failures + 1))
  elif ! grep -qzE "$expected" "$scratch/out" || ! grep -qF "check-style: $stage FAILED" "$scratch/out"; then
    echo "FAIL ($name): the $stage stage fails without the finding /$expected/:"; cat "$scratch/out"
    failures=$((failures + 1))
  fi
done

# A header's finding is found through the translation units of all three
# trees, and reported once.
make_tree "$scratch/header"
sed -i "$(plant_atoi headerText)" "$scratch/header/src/text/counting.h"
if STYLE_TIDY_FILES='bench/|src/windows/|fuzz/' bash "$scratch/header/scripts/check-style.sh" tidy >"$scratch/out" 2>&1; then
  echo "FAIL (tidy finding in a header): the tidy stage passes"; cat "$scratch/out"
  failures=$((failures + 1))
elif [ "$(grep -cE '/src/text/counting\.h:[0-9]+:[0-9]+: error: .*\[cert-err34-c' "$scratch/out")" -ne 1 ]; then
  echo "FAIL (tidy finding in a header): not reported exactly once:"; cat "$scratch/out"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "check-style: all cases hold"
exit "$failures"
