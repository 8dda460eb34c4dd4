#!/usr/bin/env bash
# Builds the Debian package build-package/tamlo-shorturl_<version>_amd64.deb
# from build/, the tree the suites run on (scripts/configure-build.sh: Debian's
# hardening flags, installed under /usr): the program and the files it ships
# with are built there when they are not yet, the suites are not, and CPack
# installs them into a staging folder of its own under build-package/.
# Prints the package's path as its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

bash scripts/configure-build.sh >/dev/null
cmake --build build -j "$(nproc)" --target package_contents >/dev/null
mkdir -p build-package
rm -f build-package/*.deb
if ! cpack -G DEB --config build/CPackConfig.cmake -B "$PWD/build-package" >build-package/cpack.log 2>&1; then
  cat build-package/cpack.log >&2
  exit 1
fi
ls build-package/tamlo-shorturl_*_*.deb
