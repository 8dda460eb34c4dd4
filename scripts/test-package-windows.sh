#!/usr/bin/env bash
# Builds the Windows installer and the portable zip (scripts/package-windows.sh)
# and checks them: the zip's file list and contents; then, under wine64 in a
# fresh prefix of this run's own, a silent install (/S), the installed files,
# the Start-menu shortcut and the "Apps and features" entry, the installed
# console program run by cmd as a user types it, and a silent uninstall that
# leaves none of the installer's files and keeps the user's history; then
# the same into a folder of the user's choice.
# Ends with "windows package: N passed, N failed".
# shellcheck disable=SC2016 # each check's inner bash -c script expands its own arguments
set -euo pipefail
cd "$(dirname "$0")/.."

mapfile -t built < <(bash scripts/package-windows.sh | tail -n 2)
if [ ${#built[@]} -ne 2 ] || [ ! -f "${built[0]}" ] || [ ! -f "${built[1]}" ]; then
  echo "windows package: 0 passed, 1 failed (scripts/package-windows.sh made no installer and zip)"
  exit 1
fi
setup=${built[0]}
zip=${built[1]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/CMakeCache.txt)
work=$(mktemp -d)
state="$work/wine"
trap 'scripts/wine-run.sh "$state" --end; rm -rf "$work"' EXIT
in_wine() { scripts/wine-run.sh "$state" "$@"; }

# shellcheck source=scripts/check_steps.sh
source scripts/check_steps.sh
checks_begin "windows package" "$work/check.log"

echo "windows package: $setup ($(stat -c %s "$setup") bytes)"
echo "windows package: $zip ($(stat -c %s "$zip") bytes)"
check "the installer is named tamlo_shorturl-$version-setup.exe" \
  test "$(basename "$setup")" = "tamlo_shorturl-$version-setup.exe"
check "the installer is a 64-bit Windows program" bash -c 'objdump -f "$1" | grep -q "file format pei-x86-64"' _ "$setup"
check "the zip is named tamlo_shorturl-$version-windows-x64.zip" \
  test "$(basename "$zip")" = "tamlo_shorturl-$version-windows-x64.zip"

# What both packages must hold, from the sources: the two programs, the
# licence, every notice and the example service definitions.
top="tamlo_shorturl-$version-windows-x64"
{
  echo LICENSE.txt
  echo THIRD-PARTY-NOTICES/README.md
  for licence in THIRD-PARTY-NOTICES/licenses/*; do
    echo "THIRD-PARTY-NOTICES/licenses/$(basename "$licence")"
  done
  echo tamlo_shorturl.com
  echo tamlo_shorturl.exe
  for example in packaging/examples/services/*.sxcu packaging/examples/services/README.md; do
    echo "examples/services/$(basename "$example")"
  done
} | LC_ALL=C sort >"$work/expected"

check "the zip holds exactly $top/ with the programs, LICENSE.txt, the notices and the examples" python3 - "$zip" "$top" "$work/expected" <<'PYTHON'
import sys, zipfile
archive, top, expected = sys.argv[1], sys.argv[2], open(sys.argv[3]).read().split("\n")[:-1]
with zipfile.ZipFile(archive) as z:
    files = sorted(n[len(top) + 1:] for n in z.namelist() if not n.endswith("/") and n.startswith(top + "/"))
    outside = [n for n in z.namelist() if not n.startswith(top + "/")]
    bad = z.testzip()
print("outside the folder:", outside, "damaged:", bad)
print("\n".join(sorted(set(files) ^ set(expected))))
sys.exit(0 if files == sorted(expected) and not outside and bad is None else 1)
PYTHON
mkdir "$work/unzipped"
python3 -m zipfile -e "$zip" "$work/unzipped"
unzipped="$work/unzipped/$top"
check "the zip's LICENSE.txt and notices are the sources'" bash -c '
  cmp LICENSE "$1/LICENSE.txt" && cmp THIRD-PARTY-NOTICES/README.md "$1/THIRD-PARTY-NOTICES/README.md" &&
  for f in THIRD-PARTY-NOTICES/licenses/*; do cmp "$f" "$1/$f" || exit 1; done' _ "$unzipped"
check "the zip's tamlo_shorturl.com is a console program" \
  bash -c 'objdump -p "$1" | grep -q "^Subsystem.*(Windows CUI)"' _ "$unzipped/tamlo_shorturl.com"
check "the zip's programs carry no debugging information" \
  bash -c '! objdump -h "$1" "$2" | grep -q "\.debug_"' _ "$unzipped/tamlo_shorturl.com" "$unzipped/tamlo_shorturl.exe"

# A fresh prefix: nothing of an earlier install can be found there.
check "silent install (/S) into a fresh wine prefix" in_wine "$setup" /S
profile="$state/prefix/drive_c/users/$(id -un)"
program_folder="$profile/AppData/Local/Programs/tamlo_shorturl"
windows_folder="C:\\users\\$(id -un)\\AppData\\Local\\Programs\\tamlo_shorturl"
history="$profile/AppData/Local/tamlo_shorturl/history.sqlite"
shortcut="$profile/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Tamlo短网址生成器.lnk"
(cd "$program_folder" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort) >"$work/installed" || true
check "installed into %LOCALAPPDATA%\\Programs\\tamlo_shorturl: the zip's files and uninstall.exe" \
  diff -u <(LC_ALL=C sort "$work/expected" <(echo uninstall.exe)) "$work/installed"
check "each installed file is the zip's" diff -r --exclude=uninstall.exe "$unzipped" "$program_folder"
check "the Start-menu shortcut Tamlo短网址生成器 opens the window program" python3 - "$shortcut" <<'PYTHON'
import sys
link = open(sys.argv[1], "rb").read()
sys.exit(0 if b"tamlo_shorturl.exe" in link or "tamlo_shorturl.exe".encode("utf-16-le") in link else 1)
PYTHON

# The entry in "Apps and features", as Windows' own reg.exe exports it:
# entry_is FOLDER [NAME=VALUE...] checks its values for an install into
# FOLDER (a Windows path), NAME=VALUE adding or replacing one.
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\tamlo_shorturl'
cat >"$work/entry_is.py" <<'PYTHON'
import re, sys
path, version, folder = sys.argv[1:4]
text = open(path, encoding="utf-16").read()
values = {}
for name, value in re.findall(r'^"([^"]+)"=(.*)$', text, re.M):
    if value.startswith('"'):
        value = re.sub(r'\\(.)', r'\1', value[1:-1])
    elif value.startswith("dword:"):
        value = int(value[6:], 16)
    values[name] = value
uninstaller = folder + "\\uninstall.exe"
expected = {
    "DisplayName": "Tamlo短网址生成器",
    "DisplayVersion": version,
    "Publisher": "Tamlo",
    "DisplayIcon": folder + "\\tamlo_shorturl.exe,0",
    "InstallLocation": folder,
    "UninstallString": f'"{uninstaller}"',
    "QuietUninstallString": f'"{uninstaller}" /S',
    "NoModify": 1,
    "NoRepair": 1,
}
for pair in sys.argv[4:]:
    name, value = pair.split("=", 1)
    expected[name] = int(value) if value.isdigit() else value
wrong = {name: (values.get(name), want) for name, want in expected.items() if values.get(name) != want}
print("wrong (found, expected):", wrong)
sys.exit(1 if wrong else 0)
PYTHON
entry_is() {
  rm -f "$state/prefix/drive_c/uninstall-entry.reg"
  in_wine reg.exe export "$uninstall_key" 'C:\uninstall-entry.reg' /y || return 1
  python3 "$work/entry_is.py" "$state/prefix/drive_c/uninstall-entry.reg" "$version" "$@"
}
installed_kb=$(( ($(cd "$program_folder" && grep -v '^uninstall.exe$' "$work/installed" | tr '\n' '\0' \
  | xargs -0 cat | wc -c) + 1023) / 1024 ))
check "the uninstall entry: name, version, publisher, icon, uninstall commands, size, no modify or repair" \
  entry_is "$windows_folder" "EstimatedSize=$installed_kb"

check "the installed tamlo_shorturl.com --version prints $version" \
  bash -c '[ "$(scripts/wine-run.sh "$1" "$2/tamlo_shorturl.com" --version)" = "tamlo_shorturl $3" ]' \
  _ "$state" "$program_folder" "$version"
# As typed in cmd in the program's folder: "tamlo_shorturl" finds the .com
# before the .exe, and cmd waits for it and shows what it prints.
check "typed in cmd, 'tamlo_shorturl --version' runs the console program and prints $version" \
  bash -c '[ "$(scripts/wine-run.sh "$1" cmd.exe /c "cd /d $2 && tamlo_shorturl --version" | tr -d "\r")" = "tamlo_shorturl $3" ]' \
  _ "$state" "$windows_folder" "$version"

# The installed window program, started as the Start menu starts it: its
# window opens, centred, and the program ends when it is closed. The window
# tests' own check of the built program, aimed at the installed one.
window_tests=build-windows/tests/windows/windows_window_tests.exe
check "the installed tamlo_shorturl.exe opens its window and ends when it is closed" \
  bash -c '[ -f "$2" ] || { echo "$2 is missing: run scripts/build-windows.sh --all"; exit 1; }
           out=$(TAMLO_WINDOW_PROGRAM_UNDER_TEST="$3\\tamlo_shorturl.exe" \
             scripts/wine-run.sh "$1" "$2" --gtest_filter="WindowProgramTest.WithoutArguments*") || { echo "$out"; exit 1; }
           grep -q "PASSED  \] 1 test" <<<"$out" || { echo "the window check did not run: $out"; exit 1; }' \
  _ "$state" "$window_tests" "$windows_folder"

# The user's history, where the program keeps it; the uninstaller must not
# touch it.
mkdir -p "$(dirname "$history")"
head -c 4096 /dev/urandom >"$history"
cp "$history" "$work/history.kept"
# The uninstaller copies itself to the temporary folder, starts the copy and
# returns: the prefix is waited for until its last program has ended.
check "silent uninstall (uninstall.exe /S), waited for to its end" \
  bash -c 'scripts/wine-run.sh "$1" "$2/uninstall.exe" /S && timeout 120 scripts/wine-run.sh "$1" --wait' \
  _ "$state" "$program_folder"
check "no installed file is left" \
  bash -c 'while read -r f; do [ ! -e "$2/$f" ] || echo "left: $f"; done <"$1" | grep . && exit 1 || exit 0' \
  _ "$work/installed" "$program_folder"
check "the program folder is gone" test ! -e "$program_folder"
check "the Start-menu shortcut is gone" test ! -e "$shortcut"
check "the uninstall entry is gone" bash -c '! scripts/wine-run.sh "$1" reg.exe query "$2"' _ "$state" "$uninstall_key"
check "the user's history is kept, unchanged" cmp "$work/history.kept" "$history"

# Another folder, as the directory page or /D= chooses it: Chinese and a
# space in its name. NSIS reads /D= to the end of its command line, last
# and unquoted even with spaces; wine would quote a word with a space, so
# the folder goes as two words, which wine joins with the space.
chosen_windows='C:\程序 文件\Tamlo短网址'
chosen="$state/prefix/drive_c/程序 文件/Tamlo短网址"
read -ra chosen_words <<<"/D=$chosen_windows"
check "silent install into a chosen folder (/D=$chosen_windows)" in_wine "$setup" /S "${chosen_words[@]}"
check "the chosen folder holds the zip's files and uninstall.exe" \
  diff -u <(LC_ALL=C sort "$work/expected" <(echo uninstall.exe)) \
  <(cd "$chosen" 2>/dev/null && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
check "the uninstall entry names the chosen folder" entry_is "$chosen_windows"
check "silent uninstall from the chosen folder leaves nothing there, keeps the history" \
  bash -c 'scripts/wine-run.sh "$1" "$2/uninstall.exe" /S && timeout 120 scripts/wine-run.sh "$1" --wait &&
    [ ! -e "$2" ] && cmp "$3" "$4"' _ "$state" "$chosen" "$work/history.kept" "$history"

checks_end
