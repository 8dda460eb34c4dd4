#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: when
# everything is present it only checks and returns.
#   setup.sh             what the test command needs (Linux)
#   setup.sh --windows   that, and the Windows build's cross compilers, wine64,
#                        NSIS and Debian's source entries (build-windows.sh
#                        calls it)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake pkg-config python3 ccache
  clang libclang-rt-14-dev
  libgtest-dev googletest libbenchmark-dev
  qt6-base-dev libgl-dev
  libcurl4-openssl-dev
  duktape-dev
  nlohmann-json3-dev
  fonts-wqy-microhei
  xvfb xauth
  libsqlite3-dev libqrencode-dev libpcre2-dev
  zbar-tools
  librsvg2-bin qt6-translations-l10n
  dpkg-dev lintian desktop-file-utils appstream xdotool x11-utils
  iproute2 util-linux
  ca-certificates openssl
  python3-debian
  clang-format clang-tidy shellcheck python3-pyflakes
  # The style check reads the Windows-only files with clang aimed at
  # mingw-w64's headers, and its own test does so without the Windows build.
  g++-mingw-w64-x86-64-posix
)
windows=0
if [ "${1:-}" = "--windows" ]; then
  windows=1
  # The Windows build: mingw-w64 cross compilers, wine64 to run the result,
  # tcl to make SQLite's amalgamation, dpkg-dev to unpack Debian's sources,
  # nsis for the installer; wine's own fonts (its title bar glyphs) and the
  # locales' sources, for the window tests' Chinese locale.
  packages+=(
    gcc-mingw-w64-x86-64-posix mingw-w64-tools
    wine64 wine fonts-wine
    tcl dpkg-dev
    nsis locales
  )
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ "$windows" -eq 0 ]; then
  exit 0
fi

# The window tests run once under a Chinese locale (wine takes its Windows
# locale and ANSI code page 936 from it).
if ! locale -a 2>/dev/null | grep -qix 'zh_CN.utf8'; then
  "${as_root[@]}" localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# The Windows build makes curl, SQLite, libqrencode and PCRE2 from Debian's source
# packages (scripts/windows-deps.sh), which needs a deb-src entry beside each
# of Debian's deb entries: same address, suite and key. Written into files of
# our own, only when they would change.
sources_changed=0
for format in sources list; do
  file="/etc/apt/sources.list.d/tamlo-deb-src.$format"
  entries=$(python3 scripts/deb_src_entries.py "$format")
  if [ -n "$entries" ] && [ "$(cat "$file" 2>/dev/null)" != "$entries" ]; then
    printf '%s\n' "$entries" | "${as_root[@]}" tee "$file" >/dev/null
    sources_changed=1
  fi
done
if [ "$sources_changed" -eq 1 ]; then
  "${as_root[@]}" apt-get update -q
fi
