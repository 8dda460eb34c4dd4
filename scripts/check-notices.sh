#!/usr/bin/env bash
# Fails when a built program links a library that THIRD-PARTY-NOTICES does not
# list. Reads what the program loads (objdump -p: NEEDED entries of an ELF
# file, DLL imports of a Windows .exe) and what CMake linked into it (the
# archives, shared objects and -l flags of its link line), and matches each
# against THIRD-PARTY-NOTICES/linked-libraries.txt, whose components must each
# have their section in THIRD-PARTY-NOTICES/README.md. Also reads the Debian
# copyright file as the package's tools do (python3-debian, strict), with a
# text for every licence it names.
#
#   bash scripts/check-notices.sh [PROGRAM...]
#
# Without arguments: every tamlo_shorturl, tamlo_shorturl.exe and tamlo_shorturl.com under build*/
# but build-asan/
# (at least one must exist). NOTICES_LIST names another list (for the check's
# own test).
set -euo pipefail
cd "$(dirname "$0")/.."

list="${NOTICES_LIST:-THIRD-PARTY-NOTICES/linked-libraries.txt}"
notices=THIRD-PARTY-NOTICES/README.md

programs=("$@")
if [ ${#programs[@]} -eq 0 ]; then
  while IFS= read -r found; do
    programs+=("$found")
  # The programs as shipped: not the sanitizer build, which links the
  # sanitizers' runtimes and is never given to anyone.
  done < <(find build* -path 'build-asan' -prune -o -path '*/CMakeFiles' -prune -o -type f \
             \( -name tamlo_shorturl -o -name tamlo_shorturl.exe -o -name tamlo_shorturl.com \) -print 2>/dev/null | sort)
fi
if [ ${#programs[@]} -eq 0 ]; then
  echo "check-notices: no built program found under build*/ (build it first)" >&2
  exit 1
fi

# The link line CMake used for a program, when its build folder kept one
# (Makefile generators: CMakeFiles/<target>.dir/link.txt, in the folder of the
# CMakeLists.txt that made the target, which need not be where the program
# lands: look through the whole build tree the program belongs to).
link_line_of() {
  local dir name
  dir="$(cd "$(dirname "$1")" && pwd)"
  name="$(basename "$1" .exe)"
  while [ "$dir" != / ] && [ ! -f "$dir/CMakeCache.txt" ]; do
    dir="$(dirname "$dir")"
  done
  [ -f "$dir/CMakeCache.txt" ] || return 0
  local link_txt target_dir token tokens
  while IFS= read -r link_txt; do
    # The line runs in the target's folder; a long one (mingw) keeps its
    # libraries in a response file, named as @file.
    target_dir="$(dirname "$(dirname "$(dirname "$link_txt")")")"
    tokens=()
    read -ra tokens <<<"$(tr '\n' ' ' <"$link_txt")"
    for token in "${tokens[@]}"; do
      if [[ "$token" == @* ]]; then
        tr -d '"' <"$target_dir/${token#@}"
      else
        echo "$token"
      fi
    done
  done < <(link_files_of "$dir" "$name" "$(basename "$1")")
}

# The link.txt of the target named like the program, and of any target whose
# output (-o) is the program's file: tamlo_shorturl.com is made by the target
# tamlo_shorturl_cli.
link_files_of() {
  local pattern="-o ([^ ]*/)?${3//./\\.}( |\$)"
  {
    find "$1" -path "*/CMakeFiles/$2.dir/link.txt" 2>/dev/null
    find "$1" -path '*/CMakeFiles/*.dir/link.txt' -exec grep -lE -- "$pattern" {} + 2>/dev/null || true
  } | sort -u
}

# What the program links, one name a line: loaded libraries, the libraries it
# opens itself at run time (dlopen takes a file name the binary holds as a
# string, such as libcurl.so.4), then the libraries of its link line (object
# files and flags other than -l are not libraries).
linked_by() {
  objdump -p "$1" | sed -n 's/^ *NEEDED *//p; s/^\s*DLL Name: *//p'
  strings -a "$1" | grep -oE '^lib[A-Za-z0-9_+-]+\.so\.[0-9]+$' || true
  local token
  for token in $(link_line_of "$1"); do
    case "$token" in
      -l*) echo "$token" ;;
      -*) ;;
      # The program's own object files, archived because the line is long.
      CMakeFiles/*.dir/objects.a | */CMakeFiles/*.dir/objects.a) ;;
      *.a | *.so | *.so.* | *.lib | *.dll) basename "$token" ;;
    esac
  done
}

platform_of() {
  # Not a pipe into grep -q: under pipefail its early exit could fail objdump.
  if [[ $(objdump -f "$1") == *'file format pe'* ]]; then
    echo windows
  else
    echo linux
  fi
}

failed=0
if ! /usr/bin/python3 - packaging/debian/copyright <<'PYTHON'
import sys
from debian import copyright

with open(sys.argv[1], encoding="utf-8") as file:
    parsed = copyright.Copyright(file, strict=True)
texts = {p.license.synopsis for p in parsed.all_license_paragraphs()}
for files in parsed.all_files_paragraphs():
    if not files.license.text and files.license.synopsis not in texts:
        sys.exit(f"{sys.argv[1]}: no text for the licence {files.license.synopsis} of {' '.join(files.files)}")
PYTHON
then
  echo "check-notices: packaging/debian/copyright is not a valid copyright file (format 1.0)" >&2
  failed=1
fi
while read -r component; do
  if ! grep -qF "\`$component\`" "$notices"; then
    echo "check-notices: $list names component '$component', which $notices has no section for" >&2
    failed=1
  fi
done < <(grep -v '^\s*\(#\|$\)' "$list" | awk '{print $3}' | sort -u)

for program in "${programs[@]}"; do
  if [ ! -f "$program" ]; then
    echo "check-notices: $program: no such program" >&2
    failed=1
    continue
  fi
  platform="$(platform_of "$program")"
  count=0
  while IFS= read -r library; do
    [ -n "$library" ] || continue
    count=$((count + 1))
    component=""
    while read -r entry_platform pattern entry_component; do
      [ "$entry_platform" = "$platform" ] || [ "$entry_platform" = any ] || continue
      subject="$library"
      if [ "$platform" = windows ]; then
        subject="${library,,}"
        pattern="${pattern,,}"
      fi
      # shellcheck disable=SC2053 # the list holds globs
      if [[ "$subject" == $pattern ]]; then
        component="$entry_component"
        break
      fi
    done < <(grep -v '^\s*\(#\|$\)' "$list")
    if [ -z "$component" ]; then
      echo "check-notices: $program links $library, which $list does not list ($platform)" >&2
      failed=1
    fi
  done < <(linked_by "$program" | sort -u)
  echo "check-notices: $program ($platform): $count libraries checked"
done
exit "$failed"
