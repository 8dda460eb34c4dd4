#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: when
# everything is present it only checks and returns.
set -euo pipefail

packages=(
  build-essential cmake pkg-config python3 ccache
  clang libclang-rt-14-dev
  libgtest-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev
  duktape-dev
  nlohmann-json3-dev
  fonts-wqy-microhei
  xvfb xauth
  libsqlite3-dev libqrencode-dev
  zbar-tools
  librsvg2-bin qt6-translations-l10n
  dpkg-dev lintian desktop-file-utils appstream xdotool x11-utils
  iproute2 util-linux
  ca-certificates openssl
  python3-debian
  clang-format clang-tidy shellcheck python3-pyflakes
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
