#!/usr/bin/env bash
# Builds the third-party libraries of the Windows program for mingw-w64, from
# Debian's source packages (apt checks each file against the signed .dsc):
# static libcurl (HTTP only, TLS through Schannel and the system's own
# certificate store), the SQLite amalgamation, static libqrencode, static
# PCRE2 (8-bit, no JIT) and GoogleTest (from Debian's googletest source
# folder). Everything lands in
# build-windows-deps/prefix (TAMLO_WINDOWS_DEPS to move the folder).
#
# Pinned by upstream version: each library is built at the newest Debian
# revision of its pin that the registry serves (scripts/debian_revision.py
# picks it), since a security update replaces the older revision there; each
# run says which revision. Only an upstream version the registry no longer
# serves fails the build.
#
# Cached: each library has a stamp keyed on the Debian revision built and on
# this script and the toolchain file; a second run with the same key rebuilds
# nothing, and a newer revision is built once.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root="$PWD"

# The upstream versions this build is pinned to: Debian 12's.
curl_upstream=7.88.1
sqlite_upstream=3.40.1
qrencode_upstream=4.1.1
pcre2_upstream=10.42
# GoogleTest is built from the installed googletest package's source folder,
# whichever Debian revision of this version setup.sh installed.
googletest_upstream=1.12.1

deps="${TAMLO_WINDOWS_DEPS:-$root/build-windows-deps}"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${JOBS:-$(nproc)}"
mkdir -p "$deps/sources" "$deps/build" "$deps/stamps" "$prefix"

recipe_hash=$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)

# is_current STAMP LABEL VERSION WHY: built already with this version and
# this recipe? Says which version this run has either way.
is_current() {
  if [ "$(cat "$deps/stamps/$1" 2>/dev/null)" = "$3 $recipe_hash" ]; then
    echo "windows-deps: $2 $3 ($4), built already" >&2
    return 0
  fi
  echo "windows-deps: $2 $3 ($4)" >&2
  return 1
}
mark_current() {
  echo "$2 $recipe_hash" >"$deps/stamps/$1"
}

# revision served|installed NAME UPSTREAM: prints the Debian version to build
# (scripts/debian_revision.py), or says what there is and fails. Debian's
# python3, which has python3-debian, whatever python3 comes first in PATH.
revision() {
  if ! /usr/bin/python3 "$root/scripts/debian_revision.py" "$@"; then
    echo "windows-deps: update the pin in $0, or run scripts/setup.sh" \
      "(it installs the packages and adds the deb-src entries)" >&2
    return 1
  fi
}

# Fetches a source package at a version the registry serves and unpacks it
# (Debian's patches applied) into $deps/sources/NAME-VERSION (without the
# epoch: make takes a colon in a path for a rule); prints that folder.
fetch_source() {
  local name=$1 version=$2
  local unpacked="$deps/sources/$name-${version#*:}"
  if [ ! -d "$unpacked" ]; then
    local download="$deps/sources/download-$name-${version#*:}"
    mkdir -p "$download"
    # apt-get checks every file it fetches against the .dsc from the signed
    # index. The registry here lacks some packages' Debian part (their
    # patches); the upstream tarball alone, checked all the same, is then
    # built, and this says so.
    if ! (cd "$download" && apt-get source -q --download-only "$name=$version" >&2); then
      # Not even the .dsc at times (a security update whose files the
      # registry lacks): the upstream tarball, which apt checked against the
      # signed index all the same, is then built alone.
      if ! ls "$download"/*.dsc >/dev/null 2>&1; then
        local tarballs=("$download"/*.orig.tar.*)
        if [ ! -f "${tarballs[0]}" ] || [ ${#tarballs[@]} -ne 1 ]; then
          echo "windows-deps: could not fetch the source of $name $version" >&2
          exit 1
        fi
        echo "windows-deps: NOTE: the registry serves neither the .dsc nor the Debian part of $name $version;" \
          "building its upstream tarball $(basename "${tarballs[0]}") alone (checked against the index)," \
          "without Debian's patches" >&2
        mkdir -p "$unpacked.part"
        tar -xf "${tarballs[0]}" -C "$unpacked.part" --strip-components=1 >&2
        mv "$unpacked.part" "$unpacked"
        echo "$unpacked"
        return
      fi
      local debian_part
      debian_part=$(sed -n 's/^ [0-9a-f]\{64\} [0-9]* \(.*\.debian\.tar\.[a-z0-9]*\)$/\1/p' "$download"/*.dsc | head -n1)
      if [ -z "$debian_part" ] || [ -e "$download/$debian_part" ] || ! ls "$download"/*.orig.tar.* >/dev/null 2>&1; then
        echo "windows-deps: could not fetch the source of $name $version" >&2
        exit 1
      fi
      echo "windows-deps: NOTE: the registry does not serve $debian_part; building $name from its upstream tarball" \
        "alone (checked against the .dsc), without Debian's patches" >&2
      dpkg-source --no-check --skip-debianization -x "$download"/*.dsc "$unpacked.part" >&2
    else
      dpkg-source --no-check -x "$download"/*.dsc "$unpacked.part" >&2
    fi
    mv "$unpacked.part" "$unpacked"
  fi
  echo "$unpacked"
}

cross_cmake() {
  cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@"
}

build_curl() {
  local version source build="$deps/build/curl"
  version=$(revision served curl "$curl_upstream")
  is_current curl curl "$version" "newest Debian revision of $curl_upstream" && return
  source=$(fetch_source curl "$version")
  rm -rf "$build"
  cross_cmake -S "$source" -B "$build" -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
    -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DENABLE_MANUAL=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DPICKY_COMPILER=OFF -DENABLE_UNICODE=ON >"$deps/build/curl.log"
  cmake --build "$build" -j "$jobs" >>"$deps/build/curl.log"
  cmake --install "$build" >>"$deps/build/curl.log"
  mark_current curl "$version"
}

build_sqlite3() {
  local version source build="$deps/build/sqlite3"
  version=$(revision served sqlite3 "$sqlite_upstream")
  is_current sqlite3 SQLite "$version" "newest Debian revision of $sqlite_upstream" && return
  source=$(fetch_source sqlite3 "$version")
  rm -rf "$build"
  mkdir -p "$build"
  # The amalgamation is made by host tools (tclsh), so natively; a cross
  # configure would try to build those tools with the wrong compiler.
  (cd "$build" && "$source/configure" --disable-tcl >"$deps/build/sqlite3.log" && make sqlite3.c >>"$deps/build/sqlite3.log")
  x86_64-w64-mingw32-gcc-posix -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DQS=0 -c "$build/sqlite3.c" -o "$build/sqlite3.o"
  x86_64-w64-mingw32-ar rcs "$build/libsqlite3.a" "$build/sqlite3.o"
  install -D -m 644 "$build/libsqlite3.a" "$prefix/lib/libsqlite3.a"
  install -D -m 644 "$build/sqlite3.h" "$prefix/include/sqlite3.h"
  install -D -m 644 "$build/sqlite3ext.h" "$prefix/include/sqlite3ext.h"
  mark_current sqlite3 "$version"
}

build_qrencode() {
  local version source build="$deps/build/qrencode"
  version=$(revision served qrencode "$qrencode_upstream")
  is_current qrencode libqrencode "$version" "newest Debian revision of $qrencode_upstream" && return
  source=$(fetch_source qrencode "$version")
  rm -rf "$build"
  cross_cmake -S "$source" -B "$build" -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON >"$deps/build/qrencode.log"
  cmake --build "$build" -j "$jobs" >>"$deps/build/qrencode.log"
  cmake --install "$build" >>"$deps/build/qrencode.log"
  mark_current qrencode "$version"
}

build_pcre2() {
  local version source build="$deps/build/pcre2"
  version=$(revision served pcre2 "$pcre2_upstream")
  is_current pcre2 PCRE2 "$version" "newest Debian revision of $pcre2_upstream" && return
  source=$(fetch_source pcre2 "$version")
  rm -rf "$build"
  # The 8-bit library alone, without JIT: the program's match limits hold
  # for the interpreter only.
  cross_cmake -S "$source" -B "$build" -DPCRE2_BUILD_PCRE2_8=ON -DPCRE2_BUILD_PCRE2_16=OFF \
    -DPCRE2_BUILD_PCRE2_32=OFF -DPCRE2_SUPPORT_JIT=OFF -DPCRE2_SUPPORT_UNICODE=ON -DPCRE2_BUILD_PCRE2GREP=OFF \
    -DPCRE2_BUILD_TESTS=OFF -DBUILD_STATIC_LIBS=ON -DPCRE2_SHOW_REPORT=OFF >"$deps/build/pcre2.log"
  cmake --build "$build" -j "$jobs" >>"$deps/build/pcre2.log"
  cmake --install "$build" >>"$deps/build/pcre2.log"
  mark_current pcre2 "$version"
}

build_googletest() {
  local version build="$deps/build/googletest"
  version=$(revision installed googletest "$googletest_upstream")
  is_current googletest GoogleTest "$version" "the installed googletest package, of $googletest_upstream" && return
  rm -rf "$build"
  cross_cmake -S /usr/src/googletest -B "$build" -Dgtest_disable_pthreads=OFF >"$deps/build/googletest.log"
  cmake --build "$build" -j "$jobs" >>"$deps/build/googletest.log"
  cmake --install "$build" >>"$deps/build/googletest.log"
  mark_current googletest "$version"
}

# The five side by side: a configure step, SQLite's amalgamation and its one
# large file each keep one core busy, and the others use the rest. Each
# writes its own log; a failure shows the end of it.
names=(sqlite3 qrencode pcre2 googletest curl)
pids=()
for name in "${names[@]}"; do
  "build_$name" &
  pids+=("$!")
done
failed=0
for i in "${!names[@]}"; do
  if ! wait "${pids[$i]}"; then
    echo "windows-deps: ${names[$i]} failed; the end of $deps/build/${names[$i]}.log:" >&2
    tail -n 40 "$deps/build/${names[$i]}.log" >&2 || true
    failed=1
  fi
done
[ "$failed" -eq 0 ]
echo "windows-deps: ready in $prefix" >&2
