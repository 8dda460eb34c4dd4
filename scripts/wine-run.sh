#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine64: the build's
# CMAKE_CROSSCOMPILING_EMULATOR. Everything wine keeps lives in STATE (a
# folder of the build tree): the prefix, the HOME wine links its Desktop and
# Documents to, and the log of the prefix's set-up.
#   wine-run.sh STATE PROGRAM.exe ARGS...   run one program, its exit code
#   wine-run.sh STATE --begin               set the prefix up, start one persistent wineserver
#   wine-run.sh STATE --end                 stop that wineserver and every wine process of the prefix
#   wine-run.sh STATE --wait                wait until every program of the prefix has ended (not
#                                           after --begin: that wineserver stays until --end)
# Between --begin and --end every program shares the one wineserver (a start
# costs about 0.15 s instead of 1-3 s). Without --begin each run starts its
# own, which also works.
# TAMLO_WINE_GRAPHICS=x11 makes a prefix whose windows go to $DISPLAY (the
# window tests, through wine-window-run.sh); the default is the null driver,
# with no display at all. A prefix keeps the driver it was made with.
# TAMLO_WINE_DPI makes a new prefix's screen that many dots per inch (the
# window tests' high-DPI run); the default is wine's 96.
# TAMLO_WINE_LOCALE picks the locale wine takes its Windows locale and ANSI
# code page from (default C.UTF-8: English, code page 1252).
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: wine-run.sh STATE PROGRAM.exe ARGS... | --begin | --end | --wait" >&2
  exit 2
fi
state=$(realpath -m "$1")
shift

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
if [ ! -x "$wine" ] || [ ! -x "$wineserver" ]; then
  echo "wine-run: wine64 is not installed ($wine, $wineserver); run scripts/setup.sh" >&2
  exit 127
fi

mkdir -p "$state/home"
export WINEPREFIX="$state/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
export WINELOADER="$wine"
export WINESERVER="$wineserver"
export HOME="$state/home"
# No Mono or Gecko set-up dialogs; no .desktop files for Start-menu entries.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# Wine hands UTF-8 arguments to Windows as UTF-16 under a UTF-8 locale.
locale=${TAMLO_WINE_LOCALE:-C.UTF-8}
export LANG="$locale" LC_ALL="$locale"
graphics=${TAMLO_WINE_GRAPHICS:-null}
if [ "$graphics" != x11 ]; then
  unset DISPLAY
fi
unset WAYLAND_DISPLAY

# The first wine process of a new prefix starts wine's background processes,
# which inherit its output and keep it open: a test that reads a program's
# output through a pipe would wait for them. So the prefix is set up first,
# once, with its output going to a file.
prepare_prefix() {
  exec 9>"$state/prefix.lock"
  flock 9
  if [ ! -e "$state/prefix.ready" ]; then
    if ! "$wine" wineboot.exe --init >"$state/wineboot.log" 2>&1 </dev/null; then
      echo "wine-run: wineboot --init failed; see $state/wineboot.log" >&2
      exit 1
    fi
    # The null graphics driver: windows without a display (the tests make
    # message-only ones); or X11 for the window tests. Read when the next
    # wineserver starts.
    "$wine" reg.exe add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$graphics" /f >>"$state/wineboot.log" 2>&1 </dev/null
    if [ -n "${TAMLO_WINE_DPI:-}" ]; then
      "$wine" reg.exe add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$TAMLO_WINE_DPI" /f \
        >>"$state/wineboot.log" 2>&1 </dev/null
    fi
    if [ "$graphics" = x11 ]; then
      # No window manager on the test display: wine draws the frames itself.
      "$wine" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Decorated /d N /f >>"$state/wineboot.log" 2>&1 </dev/null
      "$wine" reg.exe add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$state/wineboot.log" 2>&1 </dev/null
      # Chinese text in the system's fonts as on Windows: the UI faces link
      # to a CJK face for the characters they lack (Debian's WenQuanYi in
      # place of Windows' own), and 微软雅黑 is found as that face.
      link='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink'
      for face in Tahoma 'MS Shell Dlg' 'MS Shell Dlg 2' 'Microsoft Sans Serif'; do
        "$wine" reg.exe add "$link" /v "$face" /t REG_MULTI_SZ /d 'wqy-microhei.ttc,WenQuanYi Micro Hei' /f \
          >>"$state/wineboot.log" 2>&1 </dev/null
      done
      for face in 微软雅黑 'Microsoft YaHei'; do
        "$wine" reg.exe add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d 'WenQuanYi Micro Hei' /f \
          >>"$state/wineboot.log" 2>&1 </dev/null
      done
      # The frames' buttons are Marlett glyphs, which wine ships apart
      # (fonts-wine); without it the close box draws as the letter "r".
      cp /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
    fi
    "$wineserver" -w
    touch "$state/prefix.ready"
  fi
  flock -u 9
}

case "$1" in
  --begin)
    prepare_prefix
    # -p: stays after its last client, until --end. It refuses when one
    # runs already, which is as good.
    "$wineserver" -p </dev/null >/dev/null 2>&1 || true
    # The session's first program starts wine's services (services.exe,
    # winedevice.exe), which inherit its output and keep it open until
    # --end: a test program started first would never be seen to finish.
    # So the first program is this one, with nothing to inherit.
    "$wine" cmd.exe /c exit 0 </dev/null >/dev/null 2>&1 || true
    ;;
  --end)
    "$wineserver" -k 2>/dev/null || true
    ;;
  --wait)
    # A program may hand over to another and return first (an NSIS
    # uninstaller runs on from a copy of itself): the wineserver ends only
    # when the last of them has.
    "$wineserver" -w
    ;;
  *)
    prepare_prefix
    exec "$wine" "$@"
    ;;
esac
