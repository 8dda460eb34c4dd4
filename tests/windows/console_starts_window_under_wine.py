#!/usr/bin/env python3
"""The console program tamlo_shorturl.com under wine, without arguments: it
starts the window program beside it and returns at once, without waiting.
The window program is a stand-in (window_program_stand_in.exe copied beside
it as tamlo_shorturl.exe) that marks its start, holds on until released, and
marks its end.

  console_starts_window_under_wine.py --run WINE_RUN STATE --console COM --stand-in EXE --version VERSION

Prints one line per case and "N passed, N failed"; exits 1 on any failure.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time


def wait_for(path, seconds):
    deadline = time.monotonic() + seconds
    while not path.exists():
        if time.monotonic() > deadline:
            return False
        time.sleep(0.05)
    return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run", nargs=2, required=True)
    parser.add_argument("--console", required=True)
    parser.add_argument("--stand-in", required=True)
    parser.add_argument("--version", required=True)
    options = parser.parse_args()

    results = []

    def check(name, condition, detail=""):
        results.append(condition)
        print(("ok     " if condition else "FAILED ") + name + ("" if condition else ": " + detail), flush=True)

    with tempfile.TemporaryDirectory(prefix="tamlo-console-") as scratch:
        scratch = pathlib.Path(scratch)

        def run(folder, arguments):
            """Runs folder/tamlo_shorturl.com; its output goes to files, so a
            program it starts cannot hold the run open through a pipe."""
            with open(scratch / "out", "wb") as out, open(scratch / "err", "wb") as err:
                began = time.monotonic()
                code = subprocess.run(list(options.run) + [str(folder / "tamlo_shorturl.com")] + arguments,
                                      stdin=subprocess.DEVNULL, stdout=out, stderr=err, timeout=120).returncode
                took = time.monotonic() - began
            return code, (scratch / "out").read_bytes(), (scratch / "err").read_bytes(), took

        installed = scratch / "安装 folder"
        installed.mkdir()
        shutil.copy(options.console, installed / "tamlo_shorturl.com")
        shutil.copy(options.stand_in, installed / "tamlo_shorturl.exe")
        started, release, done = (installed / name for name in ("started.txt", "release.txt", "done.txt"))

        code, out, err, took = run(installed, [])
        check("no arguments: exit 0, nothing printed", (code, out, err) == (0, b"", b""),
              f"exit {code}, out {out!r}, err {err!r}")
        # The stand-in gives up after a minute without done.txt: a program
        # that waited for it would return late, and done.txt never comes.
        check(f"no arguments: returned without waiting for the window program ({took:.2f} s)",
              took < 30 and not done.exists(), "it returned only after the stand-in had ended")
        check("no arguments: the window program beside it started", wait_for(started, 30),
              "no started.txt within 30 s")
        if started.exists():
            command_line = started.read_text(encoding="utf-8")
            check("the window program got its own quoted path and no argument",
                  command_line.startswith('"') and command_line.endswith('\\安装 folder\\tamlo_shorturl.exe"'),
                  repr(command_line))
        release.touch()
        check("the window program ran on after the console program ended", wait_for(done, 30),
              "no done.txt within 30 s of the release")

        for name in ("started.txt", "release.txt", "done.txt"):
            (installed / name).unlink(missing_ok=True)
        code, out, err, _ = run(installed, ["--version"])
        check("--version: the command line, no window",
              (code, out, err) == (0, f"tamlo_shorturl {options.version}\n".encode(), b"")
              and not wait_for(started, 2), f"exit {code}, out {out!r}, err {err!r}, started {started.exists()}")

        alone = scratch / "alone"
        alone.mkdir()
        shutil.copy(options.console, alone / "tamlo_shorturl.com")
        code, out, err, _ = run(alone, [])
        message = err.decode("utf-8", "replace")
        check("no window program beside it: exit 1 and a one-line message naming it",
              code == 1 and out == b"" and message.startswith("tamlo_shorturl: 无法启动窗口程序 ")
              and "tamlo_shorturl.exe" in message and message.count("\n") == 1,
              f"exit {code}, out {out!r}, err {message!r}")

    passed = sum(results)
    failed = len(results) - passed
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
