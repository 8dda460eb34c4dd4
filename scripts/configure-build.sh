#!/usr/bin/env bash
# Configures build/, the one Linux tree that the suites run on, the program is
# run from (scripts/run.sh) and the Debian package is made from
# (scripts/package.sh): RelWithDebInfo with Debian's own compiler and linker
# flags (fortify, stack protector, relro, bind-now), as a package built by its
# tools would have them, installed under /usr. The suites and the benchmarks
# are configured too; each script builds only the targets it needs.
# Extra arguments go to cmake.
set -euo pipefail
cd "$(dirname "$0")/.."

# -D_FORTIFY_SOURCE=2 needs optimisation: RelWithDebInfo's -O2 gives it.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DTAMLO_BENCHMARKS=ON \
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@"
