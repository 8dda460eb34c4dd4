#!/usr/bin/env bash
# scripts/debian_revision.py and scripts/windows-deps.sh's use of it, against a
# stand-in apt-cache whose `showsrc` lists several revisions of each library
# (an older one, today's, a newer security update, other upstream versions, an
# epoch, another source package building a binary of the same name) and a
# stand-in dpkg-query. The newest Debian revision of the pinned upstream
# version is chosen; a pin the registry no longer serves fails, naming what
# it serves; windows-deps.sh keys its stamps on the revision chosen, fetching
# a newer one and nothing when its stamps are current.
#
#   windows_deps_revision_test.sh SOURCE_DIR
set -euo pipefail
source_dir="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0

if ! /usr/bin/python3 -c 'import debian.debian_support' 2>/dev/null; then
  echo "FAIL: Debian's python3 lacks python3-debian, which scripts/debian_revision.py needs (scripts/setup.sh installs it)"
  exit 1
fi

# stanza PACKAGE VERSION [BINARIES]: one source package as apt-cache showsrc
# prints it (the fields it always has, the file lists as continuation lines).
stanza() {
  local package="$1" version="$2" binaries="${3:-$1}" file="${1}_${2#*:}"
  cat <<STANZA
Package: $package
Binary: $binaries
Version: $version
Maintainer: Someone <someone@example.org>
Build-Depends: debhelper-compat (= 13), autoconf
Architecture: any all
Standards-Version: 4.6.2
Format: 3.0 (quilt)
Files:
 ed173455e31f663f73dd0d4191e08385 3256 $file.dsc
 71138351fd59969b2b8e79b44705a4a2 87732 $file.debian.tar.xz
Checksums-Sha256:
 2744f12e3aef161c0361743fa1b318296b122e566e47f381e4a63320fbcc23f4 3256 $file.dsc
 961b78bc48492c5693e4decb352ddd176f343260a8956f48b2887874048ef23b 87732 $file.debian.tar.xz
Package-List: 
 $package deb libs optional arch=any
Directory: pool/main/${package:0:1}/$package
Priority: source
Section: libs

STANZA
}

# What the registry serves, newest neither first nor last. u10 after u2 and
# u15 after u5 only as numbers; 3.40.10 and 4.1.10 start like the pins.
mkdir -p "$scratch/served" "$scratch/served-without-pin" "$scratch/bin"
{
  stanza curl 7.88.1-10+deb12u15 'curl, libcurl4'
  stanza curl 7.88.1-10+deb12u99 'curl, libcurl4'
  stanza curl 8.5.0-2 'curl, libcurl4'
  stanza curl 7.88.1-10+deb12u5 'curl, libcurl4'
  stanza curl 7.74.0-1+deb11u3 'curl, libcurl4'
  stanza curl-forked 7.88.1-10+deb12u100 'curl-forked, curl'
} >"$scratch/served/curl"
{
  stanza sqlite3 3.40.1-2+deb12u2
  stanza sqlite3 3.40.10-1
  stanza sqlite3 3.40.1-2+deb12u10
  stanza sqlite3 3.40.1-2
} >"$scratch/served/sqlite3"
{
  stanza qrencode 4.1.1-1
  stanza qrencode 1:4.1.1-0.1
  stanza qrencode 4.1.1-2
  stanza qrencode 1:4.2.0-1
  stanza qrencode 4.1.10-1
} >"$scratch/served/qrencode"
{
  stanza pcre2 10.42-1
  stanza pcre2 10.42-1+deb12u2 'libpcre2-8-0, libpcre2-dev'
} >"$scratch/served/pcre2"
{
  stanza odd 1.0-1
  stanza odd 1.0-rc1-2
  stanza odd 1.0-rc1-1
} >"$scratch/served/odd"
cp "$scratch/served/sqlite3" "$scratch/served/qrencode" "$scratch/served/pcre2" "$scratch/served-without-pin/"
stanza curl 8.5.0-2 >"$scratch/served-without-pin/curl"

# Stand-ins first in PATH. apt-cache prints what $SERVED holds for the name
# (nothing, as the real one does for a name it does not know); dpkg-query
# answers with $INSTALLED; apt-get and cmake only log their calls and fail.
cat >"$scratch/bin/apt-cache" <<'STUB'
#!/usr/bin/env bash
[ "$1" = showsrc ] || exit 100
cat "$SERVED/$2" 2>/dev/null || echo "W: Unable to locate package $2" >&2
STUB
cat >"$scratch/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
if [ -z "$INSTALLED" ]; then
  echo "dpkg-query: no packages found matching ${*: -1}" >&2
  exit 1
fi
echo "$INSTALLED"
STUB
cat >"$scratch/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "$(basename "$0") $(basename "$PWD") $*" >>"$CALLS"
exit 1
STUB
cp "$scratch/bin/apt-get" "$scratch/bin/cmake"
chmod +x "$scratch/bin"/*
export PATH="$scratch/bin:$PATH" SERVED="$scratch/served" INSTALLED='installed 1.12.1-0.2' CALLS="$scratch/calls"

# name of the case | arguments | dpkg-query's answer | =VERSION chosen, or !MESSAGE of the refusal
cases=(
  "a newer security revision|served curl 7.88.1||=7.88.1-10+deb12u99"
  "another upstream version|served curl 8.5.0||=8.5.0-2"
  "revisions compared as numbers|served sqlite3 3.40.1||=3.40.1-2+deb12u10"
  "an epoch outranks any revision|served qrencode 4.1.1||=1:4.1.1-0.1"
  "an epoch on another upstream version|served qrencode 4.2.0||=1:4.2.0-1"
  "a hyphen in the upstream version|served odd 1.0-rc1||=1.0-rc1-2"
  "upstream version no longer served|served curl 7.87.0||!debian_revision: Debian serves no source of curl 7.87.0 (it serves: 8.5.0-2, 7.88.1-10+deb12u99, 7.88.1-10+deb12u15, 7.88.1-10+deb12u5, 7.74.0-1+deb11u3)"
  "no source served at all|served absent 1.0||!debian_revision: Debian serves no source of absent 1.0 (it serves: nothing)"
  "the installed revision|installed googletest 1.12.1|installed 1.12.1-0.2|=1.12.1-0.2"
  "a newer installed revision|installed googletest 1.12.1|installed 1.12.1-0.3|=1.12.1-0.3"
  "an installed epoch|installed googletest 1.12.1|installed 1:1.12.1-1|=1:1.12.1-1"
  "another upstream version installed|installed googletest 1.12.1|installed 1.13.0-1|!debian_revision: the googletest package is at 1.13.0-1, not of 1.12.1"
  "removed, its configuration kept|installed googletest 1.12.1|config-files 1.12.1-0.2|!debian_revision: the googletest package is not installed"
  "not installed|installed googletest 1.12.1||!debian_revision: the googletest package is not installed"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name arguments installed expected <<<"$row"
  read -ra arguments <<<"$arguments"
  status=0
  INSTALLED="$installed" /usr/bin/python3 "$source_dir/scripts/debian_revision.py" "${arguments[@]}" \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  if [ "${expected:0:1}" = = ]; then
    if [ "$status" -ne 0 ] || [ "$(cat "$scratch/out")" != "${expected:1}" ]; then
      echo "FAIL ($name): expected ${expected:1}, got status $status: $(cat "$scratch/out" "$scratch/err")"
      failures=$((failures + 1))
    fi
  elif [ "$status" -eq 0 ] || [ -s "$scratch/out" ] || [ "$(cat "$scratch/err")" != "${expected:1}" ]; then
    echo "FAIL ($name): expected a refusal saying '${expected:1}', got status $status: $(cat "$scratch/out" "$scratch/err")"
    failures=$((failures + 1))
  fi
done

# windows-deps.sh itself, on a copy of the repository's two files its stamps
# are keyed on, with every stamp current but the one a case makes stale.
deps="$scratch/deps"
recipe_hash=$(cat "$source_dir/scripts/windows-deps.sh" "$source_dir/cmake/mingw-w64-x86_64.cmake" | sha256sum | cut -c1-16)
stamps() {
  rm -rf "$deps"
  mkdir -p "$deps/stamps"
  echo "7.88.1-10+deb12u99 $recipe_hash" >"$deps/stamps/curl"
  echo "3.40.1-2+deb12u10 $recipe_hash" >"$deps/stamps/sqlite3"
  echo "1:4.1.1-0.1 $recipe_hash" >"$deps/stamps/qrencode"
  echo "10.42-1+deb12u2 $recipe_hash" >"$deps/stamps/pcre2"
  echo "1.12.1-0.2 $recipe_hash" >"$deps/stamps/googletest"
}

# name of the case | what apt-cache serves | stamp made stale | its revision | calls of apt-get and cmake | stderr holds
deps_cases=(
  "all current|served||||windows-deps: curl 7.88.1-10+deb12u99 (newest Debian revision of 7.88.1), built already"
  "a newer curl revision|served|curl|7.88.1-10+deb12u15|apt-get download-curl-7.88.1-10+deb12u99 source -q --download-only curl=7.88.1-10+deb12u99|windows-deps: curl 7.88.1-10+deb12u99 (newest Debian revision of 7.88.1)"
  "a newer epoch of libqrencode|served|qrencode|4.1.1-1|apt-get download-qrencode-4.1.1-0.1 source -q --download-only qrencode=1:4.1.1-0.1|windows-deps: libqrencode 1:4.1.1-0.1 (newest Debian revision of 4.1.1)"
  "a PCRE2 security update|served|pcre2|10.42-1|apt-get download-pcre2-10.42-1+deb12u2 source -q --download-only pcre2=10.42-1+deb12u2|windows-deps: PCRE2 10.42-1+deb12u2 (newest Debian revision of 10.42)"
  "a newer GoogleTest installed|served|googletest|1.12.1-0.1|cmake $(basename "$source_dir") -DCMAKE_TOOLCHAIN_FILE=$source_dir/cmake/mingw-w64-x86_64.cmake|windows-deps: GoogleTest 1.12.1-0.2 (the installed googletest package, of 1.12.1)"
  "curl's pin no longer served|served-without-pin||||debian_revision: Debian serves no source of curl 7.88.1 (it serves: 8.5.0-2)"
)
for row in "${deps_cases[@]}"; do
  IFS='|' read -r name served stale revision calls said <<<"$row"
  stamps
  [ -z "$stale" ] || echo "$revision $recipe_hash" >"$deps/stamps/$stale"
  rm -f "$CALLS"
  status=0
  SERVED="$scratch/$served" TAMLO_WINDOWS_DEPS="$deps" bash "$source_dir/scripts/windows-deps.sh" \
    >"$scratch/out" 2>"$scratch/err" || status=$?
  made="$(cat "$CALLS" 2>/dev/null || true)"
  # Only a stale stamp calls apt-get or cmake, once: the stand-in fails.
  if [ -n "$calls" ]; then
    [ "$status" -ne 0 ] && [[ "$made" == "$calls"* ]] && [ "$(wc -l <"$CALLS")" -eq 1 ] && ok=1 || ok=0
  elif [ "$served" = served ]; then
    [ "$status" -eq 0 ] && [ -z "$made" ] && [ "$(grep -c ', built already$' "$scratch/err")" -eq 5 ] && ok=1 || ok=0
  else
    [ "$status" -ne 0 ] && [ -z "$made" ] && ok=1 || ok=0
  fi
  if [ "$ok" -eq 0 ]; then
    echo "FAIL ($name): expected calls '${calls:-none}', got status $status, calls '$made':"; cat "$scratch/err"
    failures=$((failures + 1))
  fi
  if ! grep -qxF "$said" "$scratch/err"; then
    echo "FAIL ($name): stderr lacks the line '$said':"; cat "$scratch/err"
    failures=$((failures + 1))
  fi
done

[ "$failures" -eq 0 ] && echo "debian_revision: all cases hold"
exit "$failures"
