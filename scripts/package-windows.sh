#!/usr/bin/env bash
# Builds the Windows program's two packages into build-windows/package/:
#   tamlo_shorturl-<version>-setup.exe        the installer (NSIS): for the
#       current user, no administrator rights, a Start-menu shortcut and an
#       uninstaller in "Apps and features"
#   tamlo_shorturl-<version>-windows-x64.zip  the same files, to unpack anywhere
# Both hold the window program, the console program, LICENSE.txt and the
# third-party notices and the example service definitions (examples/services),
# the programs without their debugging information.
# The version is project(VERSION)'s. Prints the two paths, the installer's
# first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-windows.sh >/dev/null

build="build-windows"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
if [ -z "$version" ]; then
  echo "package-windows: no project version in $build/CMakeCache.txt" >&2
  exit 1
fi
out="$PWD/$build/package"
name="tamlo_shorturl-$version-windows-x64"
stage="$out/$name"
rm -rf "$out"
mkdir -p "$stage/THIRD-PARTY-NOTICES/licenses"

strip=x86_64-w64-mingw32-strip
"$strip" -o "$stage/tamlo_shorturl.exe" "$build/src/windows/tamlo_shorturl.exe"
"$strip" -o "$stage/tamlo_shorturl.com" "$build/src/windows/tamlo_shorturl.com"
cp LICENSE "$stage/LICENSE.txt"
cp THIRD-PARTY-NOTICES/README.md "$stage/THIRD-PARTY-NOTICES/README.md"
cp THIRD-PARTY-NOTICES/licenses/*.txt "$stage/THIRD-PARTY-NOTICES/licenses/"
# Example service definitions, not enabled, beside the program.
mkdir -p "$stage/examples/services"
cp packaging/examples/services/*.sxcu packaging/examples/services/README.md "$stage/examples/services/"

# The installer's file lists, made from the stage so that the uninstaller
# removes exactly what the installer wrote: files first, then their folders,
# deepest first (RMDir removes a folder only when it is empty).
files=$(cd "$stage" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
folders=$(cd "$stage" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort -r)
windows_path() { echo "${1//\//\\}"; }
{
  previous=""
  while IFS= read -r file; do
    folder=$(dirname "$file")
    if [ "$folder" != "$previous" ]; then
      if [ "$folder" = . ]; then
        echo "SetOutPath \"\$INSTDIR\""
      else
        echo "SetOutPath \"\$INSTDIR\\$(windows_path "$folder")\""
      fi
      previous=$folder
    fi
    echo "File \"$stage/$file\""
  done <<<"$files"
} >"$out/install-files.nsh"
{
  while IFS= read -r file; do
    echo "Delete \"\$INSTDIR\\$(windows_path "$file")\""
  done <<<"$files"
  while IFS= read -r folder; do
    [ -z "$folder" ] || echo "RMDir \"\$INSTDIR\\$(windows_path "$folder")\""
  done <<<"$folders"
} >"$out/uninstall-files.nsh"

# The licence page shows a text file: UTF-8 with its byte order mark (else
# it is read in the system's code page), Windows line ends.
{
  printf '\xef\xbb\xbf'
  sed 's/$/\r/' LICENSE
} >"$out/license-page.txt"
size_kb=$(( ($(cat "$stage"/tamlo_shorturl.* "$stage"/LICENSE.txt "$stage"/THIRD-PARTY-NOTICES/*.md \
  "$stage"/THIRD-PARTY-NOTICES/licenses/* "$stage"/examples/services/* | wc -c) + 1023) / 1024 ))

# -WX: a warning of makensis fails the build, as the compilers' do.
if ! makensis -V2 -WX -INPUTCHARSET UTF8 \
  "-DSTAGE=$stage" "-DINSTALL_FILES=$out/install-files.nsh" "-DUNINSTALL_FILES=$out/uninstall-files.nsh" \
  "-DLICENSE_PAGE=$out/license-page.txt" "-DESTIMATED_SIZE_KB=$size_kb" \
  "-DOUTFILE=$out/tamlo_shorturl-$version-setup.exe" \
  "$build/packaging/windows/tamlo_shorturl.nsi" >"$out/makensis.log" 2>&1; then
  cat "$out/makensis.log" >&2
  exit 1
fi

# The zip: one folder named like the zip, holding the stage.
(cd "$out" && python3 -m zipfile -c "$name.zip" "$name")

echo "$out/tamlo_shorturl-$version-setup.exe"
echo "$out/$name.zip"
