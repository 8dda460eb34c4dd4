#!/usr/bin/env bash
# Builds the third-party libraries of the Windows program for mingw-w64, from
# Debian's source packages (apt checks each file against the signed .dsc):
# static libcurl (HTTP only, TLS through Schannel and the system's own
# certificate store), the SQLite amalgamation, static libqrencode and
# GoogleTest (from Debian's googletest source folder). Everything lands in
# build-windows-deps/prefix (TAMLO_WINDOWS_DEPS to move the folder).
#
# Cached: each library has a stamp keyed on its pinned version and on this
# script and the toolchain file; a second run with the same key rebuilds
# nothing.
set -euo pipefail
shopt -s inherit_errexit
cd "$(dirname "$0")/.."
root="$PWD"

# The versions this build is pinned to: the ones Debian 12 serves today.
curl_version=7.88.1-10+deb12u15
sqlite_version=3.40.1-2+deb12u2
qrencode_version=4.1.1-1
googletest_version=1.12.1-0.2   # the installed googletest package: its source folder is built

deps="${TAMLO_WINDOWS_DEPS:-$root/build-windows-deps}"
prefix="$deps/prefix"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
jobs="${JOBS:-2}"
mkdir -p "$deps/sources" "$deps/build" "$deps/stamps" "$prefix"

recipe_hash=$(cat "$0" "$toolchain" | sha256sum | cut -c1-16)

# Built already with this version and this recipe?
is_current() {
  [ "$(cat "$deps/stamps/$1" 2>/dev/null)" = "$2 $recipe_hash" ]
}
mark_current() {
  echo "$2 $recipe_hash" >"$deps/stamps/$1"
}

# Fetches a pinned source package and unpacks it (Debian's patches applied)
# into $deps/sources/NAME-VERSION; prints that folder.
fetch_source() {
  local name=$1 version=$2
  local unpacked="$deps/sources/$name-$version"
  local served
  served=$(apt-cache showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | tr '\n' ' ')
  if [[ " $served " != *" $version "* ]]; then
    echo "windows-deps: Debian does not serve the source of $name $version (it serves: ${served:-nothing});" \
      "update the pin in $0" \
      "or run scripts/setup.sh, which adds the deb-src entry" >&2
    exit 1
  fi
  if [ ! -d "$unpacked" ]; then
    local download="$deps/sources/download-$name-$version"
    mkdir -p "$download"
    # apt-get checks every file it fetches against the .dsc from the signed
    # index. The registry here lacks some packages' Debian part (their
    # patches); the upstream tarball alone, checked all the same, is then
    # built, and this says so.
    if ! (cd "$download" && apt-get source -q --download-only "$name=$version" >&2); then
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
  is_current curl "$curl_version" && return
  echo "windows-deps: curl $curl_version" >&2
  local source build="$deps/build/curl"
  source=$(fetch_source curl "$curl_version")
  rm -rf "$build"
  cross_cmake -S "$source" -B "$build" -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF \
    -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF -DUSE_WIN32_IDN=OFF \
    -DCURL_USE_LIBPSL=OFF -DCURL_USE_LIBSSH2=OFF -DCURL_USE_LIBSSH=OFF -DCURL_USE_GSSAPI=OFF \
    -DCURL_DISABLE_LDAP=ON -DCURL_DISABLE_LDAPS=ON -DENABLE_MANUAL=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DPICKY_COMPILER=OFF -DENABLE_UNICODE=ON >"$deps/build/curl.log"
  cmake --build "$build" -j "$jobs" >>"$deps/build/curl.log"
  cmake --install "$build" >>"$deps/build/curl.log"
  mark_current curl "$curl_version"
}

build_sqlite() {
  is_current sqlite3 "$sqlite_version" && return
  echo "windows-deps: SQLite $sqlite_version" >&2
  local source build="$deps/build/sqlite3"
  source=$(fetch_source sqlite3 "$sqlite_version")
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
  mark_current sqlite3 "$sqlite_version"
}

build_qrencode() {
  is_current qrencode "$qrencode_version" && return
  echo "windows-deps: libqrencode $qrencode_version" >&2
  local source build="$deps/build/qrencode"
  source=$(fetch_source qrencode "$qrencode_version")
  rm -rf "$build"
  cross_cmake -S "$source" -B "$build" -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON >"$deps/build/qrencode.log"
  cmake --build "$build" -j "$jobs" >>"$deps/build/qrencode.log"
  cmake --install "$build" >>"$deps/build/qrencode.log"
  mark_current qrencode "$qrencode_version"
}

build_googletest() {
  local installed
  installed=$(dpkg-query -W -f='${Version}' googletest 2>/dev/null || true)
  if [ "$installed" != "$googletest_version" ]; then
    echo "windows-deps: the googletest package is at '${installed:-not installed}', pinned $googletest_version;" \
      "update the pin in $0 or run scripts/setup.sh" >&2
    exit 1
  fi
  is_current googletest "$googletest_version" && return
  echo "windows-deps: GoogleTest $googletest_version" >&2
  local build="$deps/build/googletest"
  rm -rf "$build"
  cross_cmake -S /usr/src/googletest -B "$build" -Dgtest_disable_pthreads=OFF >"$deps/build/googletest.log"
  cmake --build "$build" -j "$jobs" >>"$deps/build/googletest.log"
  cmake --install "$build" >>"$deps/build/googletest.log"
  mark_current googletest "$googletest_version"
}

build_sqlite
build_qrencode
build_googletest
build_curl
echo "windows-deps: ready in $prefix" >&2
