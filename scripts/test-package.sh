#!/usr/bin/env bash
# Builds the Debian package from build/ (scripts/package.sh), checks it (lintian, the desktop entry, the
# AppStream metainfo, its file list against the install rules), installs it
# with apt-get, runs the installed program (--version, --help, the window under
# Xvfb, closed by an Esc key press) and purges it again, checking that nothing
# of it is left under /usr. apt-get runs as root (through sudo when not root).
# Ends with "N passed, N failed".
# shellcheck disable=SC2016 # each check's inner bash -c script expands its own arguments
set -euo pipefail
cd "$(dirname "$0")/.."
as_root=()
if [ "$(id -u)" -ne 0 ]; then
  as_root=(sudo)
fi

deb=$(bash scripts/package.sh | tail -n 1)
# Others may be installing packages on the same machine: wait for dpkg's lock.
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600)
package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# shellcheck source=scripts/check_steps.sh
source scripts/check_steps.sh
checks_begin "package" "$work/check.log"

echo "package: $deb ($(stat -c %s "$deb") bytes)"
echo "package: Depends: $(dpkg-deb -f "$deb" Depends)"
check "file name is ${package}_${version}_amd64.deb" test "$(basename "$deb")" = "${package}_${version}_amd64.deb"
check "Recommends qt6-translations-l10n" test "$(dpkg-deb -f "$deb" Recommends)" = qt6-translations-l10n
# dpkg-shlibdeps sees only the libraries linked at build time; the program
# loads libcurl, SQLite and libqrencode by name at first use. Every library
# name the program holds must belong to a package its Depends names.
dpkg-deb -x "$deb" "$work/unpacked"
check "Depends names the package of every library the program links or loads" bash -c '
  depends=$(dpkg-deb -f "$1" Depends)
  names=$(strings -n 6 "$2" | grep -E "^lib[A-Za-z0-9_+.-]*[.]so([.][0-9]+)*$" | sort -u)
  [ -n "$names" ] || { echo "no library names found in $2"; exit 1; }
  status=0
  for name in $names; do
    path=$(ldconfig -p | awk -v n="$name" "\$1 == n && /x86-64/ && !seen { print \$NF; seen = 1 }")
    [ -n "$path" ] || { echo "$name: not on this machine"; status=1; continue; }
    owner=$(dpkg-query -S "$path" 2>/dev/null || dpkg-query -S "$(readlink -f "$path")" 2>/dev/null) || true
    owner=${owner%%:*}
    [ -n "$owner" ] || { echo "$name ($path): no package owns it"; status=1; continue; }
    tr , "\n" <<<"$depends" | awk "{ print \$1 }" | grep -qxF "$owner" ||
      { echo "$name: $owner not in Depends: $depends"; status=1; }
  done
  exit $status' _ "$deb" "$work/unpacked/usr/bin/tamlo_shorturl"

# lintian: no error; the remaining tags are printed for the record.
if lintian --pedantic --display-info --fail-on error "$deb" >"$work/lintian.log" 2>&1; then
  pass "lintian reports no error"
else
  fail "lintian reports errors"
fi
grep -v '^running with root privileges' "$work/lintian.log" | sed 's/^/    lintian: /' || true

# The package holds exactly what the install rules install (of build/, the
# tree scripts/package.sh made it from).
rm -rf "$work/destdir"
DESTDIR="$work/destdir" cmake --install build >/dev/null
sed "s|^$work/destdir||" build/install_manifest.txt | sort >"$work/manifest"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./|/|' | sort >"$work/packaged"
check "package file list equals the install manifest" diff -u "$work/manifest" "$work/packaged"

"${apt[@]}" purge "$package" >/dev/null 2>&1 || true
check "apt-get install ./$(basename "$deb")" \
  "${apt[@]}" install "./$deb"
dpkg -L "$package" 2>/dev/null | sort >"$work/installed" || true
check "dpkg lists every packaged file as installed" \
  bash -c 'comm -23 "$1" "$2" | grep . && exit 1 || exit 0' _ "$work/packaged" "$work/installed"

check "--version prints the package's version" \
  bash -c '[ "$(tamlo_shorturl --version)" = "tamlo_shorturl $1" ]' _ "$version"
check "--help prints the usage" bash -c 'tamlo_shorturl --help | grep -q -- "--service"'
check "every example service definition is installed and reads" bash -c '
  cd "/usr/share/doc/$1/examples/services" && ls is.gd.sxcu tinyurl.com.sxcu shlink.sxcu README.md >/dev/null &&
  for example in *.sxcu; do
    tamlo_shorturl --service-file "$example" --no-history "" 2>&1 | grep -q "原网址不能为空" || exit 1
  done' _ "$package"
check "the manual page names every option --help names" bash -c '
  page=$(zcat /usr/share/man/man1/tamlo_shorturl.1.gz | sed "s/\\\\-/-/g")
  options=$(tamlo_shorturl --help | grep -oE -- "(^| )-(-[a-z-]+|[a-zA-Z])" | tr -d " " | sort -u)
  [ -n "$options" ] || exit 1
  for option in $options; do grep -qF -- "$option" <<<"$page" || { echo "missing $option"; exit 1; }; done'
check "man finds the manual page" bash -c '[ "$(man -w tamlo_shorturl)" = /usr/share/man/man1/tamlo_shorturl.1.gz ]'
check "desktop-file-validate on the installed entry" \
  desktop-file-validate /usr/share/applications/tamlo_shorturl.desktop
check "appstreamcli validate on the installed metainfo" \
  appstreamcli validate --no-net /usr/share/metainfo/cn.tamlo.shorturl.metainfo.xml

# The window: it maps, carries the class the desktop entry names, has Qt's
# Chinese texts loaded and shows the installed theme's icon right after its
# first paint (a size the drawn one lacks: it has 16, 32 and 48 px only), and
# ends with status 0 when Esc closes it.
wm_class=$(sed -n 's/^StartupWMClass=//p' /usr/share/applications/tamlo_shorturl.desktop 2>/dev/null || true)
cat >"$work/window.sh" <<'WINDOW'
set -u
XDG_DATA_HOME="$1" tamlo_shorturl & program=$!
# A failed check ends the program with the script, before Xvfb goes.
trap 'kill "$program" 2>/dev/null' EXIT
window=$(timeout 30 xdotool search --sync --onlyvisible --name 'Tamlo') || { echo "no window appeared"; exit 1; }
window=$(echo "$window" | head -n 1)
xwininfo -id "$window" | grep -q 'Map State: IsViewable' || { echo "window not mapped"; exit 1; }
class=$(xprop -id "$window" WM_CLASS)
echo "$class"
[ "$class" = "WM_CLASS(STRING) = \"$2\", \"$2\"" ] || { echo "WM_CLASS is not $2"; exit 1; }
xprop -id "$window" _NET_WM_NAME | grep -q 'Tamlo短网址生成器' || { echo "title"; exit 1; }
# The theme's icon follows the first paint: a moment's wait for it.
for _ in $(seq 50); do
  sizes=$(xprop -id "$window" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)')
  echo "$sizes" | grep -qvE '\((16|32|48) x' && break
  sleep 0.1
done
echo "$sizes" | grep -qvE '\((16|32|48) x' || { echo "not the theme's icon: only $sizes"; exit 1; }
# The start-up loaded Qt's Chinese texts (a loaded catalogue stays mapped).
grep -q '/qtbase_zh_CN.qm$' "/proc/$program/maps" || { echo "qtbase_zh_CN.qm not loaded"; exit 1; }
xdotool windowfocus --sync "$window" key Escape
timeout 20 tail --pid="$program" -f /dev/null || { echo "still running after Esc"; kill "$program"; exit 1; }
wait "$program"
status=$?
echo "exit status $status"
[ "$status" -eq 0 ]
WINDOW
mkdir -p "$work/data"
check "the installed window opens under Xvfb and closes on Esc" \
  xvfb-run -a bash "$work/window.sh" "$work/data" "$wm_class"

check "apt-get purge" "${apt[@]}" purge "$package"
check "dpkg no longer knows the package" bash -c '! dpkg -s "$1" >/dev/null 2>&1' _ "$package"
check "no packaged file is left" \
  bash -c 'while read -r f; do [ -e "$f" ] && echo "left: $f"; done <"$1" | grep . && exit 1 || exit 0' _ "$work/packaged"
check "nothing named after the program is left under /usr" \
  bash -c 'find /usr -iname "*tamlo*" | grep . && exit 1 || exit 0'

checks_end
