#!/usr/bin/env python3
"""The Windows console program's command line under wine (a .com, as
tamlo_shorturl.com is), driven from the Linux side as a user would drive it
from a shell: arguments go in as text (wine hands them to the program as
UTF-16), the output comes back as bytes, and the stand-in on the Linux side
records what the service received, decoded as web back ends decode it
(tests/services/services_stand_in.py).

  command_line_under_wine.py --run WINE_RUN STATE --program COM --stand-in SCRIPT

Prints one line per case and "N passed, N failed"; exits 1 on any failure.
"""

import argparse
import os
import pathlib
import socket
import subprocess
import sys
import tempfile
import urllib.parse

FALLBACK = "发生未定义错误，请尝试其它短网址服务！"
HOSTS = ("tamlo.cn", "dwz.cn", "bailu.cn")


class StandIn:
    """services_stand_in.py on a free port, until closed; every service
    answers http://HOST/ok."""

    def __init__(self, script, folder):
        self.folder = folder
        (folder / "mode").write_text("ok\n", encoding="ascii")
        self.process = subprocess.Popen(
            [sys.executable, script, "--port", "0", "--dir", str(folder), "--until-stdin-closes"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().split()[0])

    def decoded(self):
        """The url field of every request so far, as the back end decoded it (bytes)."""
        values = []
        for record in sorted(self.folder.glob("decoded-*.txt")):
            for line in record.read_text(encoding="ascii").splitlines():
                if line.startswith("standard"):
                    for field in line.split()[1:]:
                        name, value = field.split(":")
                        if bytes.fromhex(name) == b"url":
                            values.append(bytes.fromhex(value))
        return values

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)


def closed_port():
    """A port of 127.0.0.1 bound but never listening: connections are refused."""
    holder = socket.socket()
    holder.bind(("127.0.0.1", 0))
    return holder


class Program:
    def __init__(self, run, program):
        self.run = run
        self.program = program

    def __call__(self, arguments, port):
        environment = dict(os.environ)
        environment["TAMLO_TEST_CONNECT_TO"] = ",".join(f"{host}:80:127.0.0.1:{port}" for host in HOSTS)
        done = subprocess.run(self.run + [self.program] + arguments, env=environment,
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=120)
        return done.returncode, done.stdout, done.stderr


def added_service(run, stand_in, scratch, profiles, check):
    """A service a user adds: a definition with a Chinese name, added from a
    file, listed, shortened through and removed, all through UTF-16 arguments."""
    definition = scratch / "测试.sxcu"
    definition.write_text(
        '{"Version":"15.0.0","Name":"测试短网址","DestinationType":"URLShortener","RequestMethod":"GET",'
        f'"RequestURL":"http://127.0.0.1:{stand_in.port}/api-create.php","Parameters":{{"url":"{{input}}"}}}}',
        encoding="utf-8")
    windows_path = "Z:" + str(definition).replace("/", "\\")
    code, out, err = run(["--add-service", windows_path], 1)
    check("--add-service prints the service's name", (code, out, err) == (0, "测试短网址\n".encode(), b""),
          f"exit {code}, out {out!r}, err {err!r}")
    kept = list(profiles.glob("*/AppData/Roaming/tamlo_shorturl/services/*.sxcu"))
    check("the definition lives in %APPDATA%\\tamlo_shorturl\\services\\",
          [path.name for path in kept] == ["%E6%B5%8B%E8%AF%95%E7%9F%AD%E7%BD%91%E5%9D%80.sxcu"], f"found {kept}")
    code, out, err = run(["--services"], 1)
    check("--services lists it after the three, with its host",
          code == 0 and out.decode("utf-8", "replace").splitlines()[3].split("\t")[::2] == ["测试短网址", "127.0.0.1"],
          f"exit {code}, out {out!r}, err {err!r}")
    address = "http://例子.cn/?a=1&b=2"
    code, out, err = run(["--service", "测试短网址", address], 1)
    expected = f"http://127.0.0.1:{stand_in.port}/s/{urllib.parse.quote(address, safe='')}\n".encode()
    check("shortens through it, the address sent as typed", (code, out, err) == (0, expected, b""),
          f"exit {code}, out {out!r}, err {err!r}")
    code, out, err = run(["--remove-service", "测试短网址"], 1)
    check("--remove-service removes it", (code, err) == (0, b"") and
          not list(profiles.glob("*/AppData/Roaming/tamlo_shorturl/services/*.sxcu")), f"exit {code}, err {err!r}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--run", nargs=2, required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--stand-in", required=True)
    options = parser.parse_args()

    results = []

    def check(name, condition, detail=""):
        results.append(condition)
        print(("ok     " if condition else "FAILED ") + name + ("" if condition else ": " + detail), flush=True)

    with tempfile.TemporaryDirectory(prefix="tamlo-windows-cli-") as scratch:
        scratch = pathlib.Path(scratch)
        (scratch / "stand-in").mkdir()
        run = Program(list(options.run), options.program)
        # Wine sets LOCALAPPDATA itself, to the profile in its prefix
        # (STATE/prefix/drive_c/users/USER/AppData/Local): the history starts
        # empty there.
        code, out, err = run(["--clear-history"], 1)
        check("--clear-history", (code, out, err) == (0, b"", b""), f"exit {code}, out {out!r}, err {err!r}")
        profiles = pathlib.Path(options.run[1]) / "prefix" / "drive_c" / "users"
        stand_in = StandIn(options.stand_in, scratch / "stand-in")
        try:
            # Each address as typed, and what the service must have decoded.
            typed = ["http://例子.cn/?a=1&b=2#x", "http://e.cn/p?q=a+b&r=100%&s=%41#top"]
            for number, address in enumerate(typed, start=1):
                code, out, err = run(["--service", "baidu", address], stand_in.port)
                check(f"shortens {address!r}", (code, out, err) == (0, b"http://dwz.cn/ok\n", b""),
                      f"exit {code}, out {out!r}, err {err!r}")
                decoded = stand_in.decoded()
                check(f"the service decoded exactly {address!r}",
                      len(decoded) == number and decoded[-1] == address.encode("gbk"), repr(decoded))
            histories = list(profiles.glob("*/AppData/Local/tamlo_shorturl/history.sqlite"))
            check("the history lives in %LOCALAPPDATA%\\tamlo_shorturl\\history.sqlite", len(histories) == 1,
                  f"found {histories}")

            code, out, err = run(["--help"], 1)
            text = out.decode("utf-8", "replace")
            check("--help names that file, in Windows' terms",
                  code == 0 and "历史记录保存在 %LOCALAPPDATA%\\tamlo_shorturl\\history.sqlite。" in text
                  and "添加的服务保存在 %APPDATA%\\tamlo_shorturl\\services\\。" in text
                  and "XDG" not in text and "~/" not in text, f"exit {code}, out {text!r}")

            code, out, err = run(["--history"], stand_in.port)
            lines = out.decode("utf-8", "replace").splitlines()
            fields = [line.split("\t")[1:] for line in lines]
            check("--history lists both, newest first, exactly as typed",
                  code == 0 and err == b"" and fields == [["baidu", "http://dwz.cn/ok", typed[1]],
                                                         ["baidu", "http://dwz.cn/ok", typed[0]]],
                  f"exit {code}, out {out!r}, err {err!r}")
            code, out, err = run(["--history", "例子"], stand_in.port)
            check("--history filters by Chinese text", code == 0 and out.count(b"\n") == 1 and "例子".encode() in out,
                  f"exit {code}, out {out!r}")
            added_service(run, stand_in, scratch, profiles, check)
        finally:
            stand_in.close()

        holder = closed_port()
        try:
            code, out, err = run(["-s", "bailu", "http://例子.cn/"], holder.getsockname()[1])
        finally:
            holder.close()
        expected_err = f"tamlo_shorturl: http://例子.cn/: {FALLBACK}\n".encode()
        check("a failing service: exit 1, nothing on stdout, the message on stderr",
              (code, out, err) == (1, b"", expected_err), f"exit {code}, out {out!r}, err {err!r}")

        code, out, err = run(["--service", "nowhere", "http://e.cn/"], 1)
        check("a usage error: exit 2 and a one-line hint", code == 2 and out == b"" and err.count(b"\n") == 1,
              f"exit {code}, out {out!r}, err {err!r}")

    passed = sum(results)
    failed = len(results) - passed
    print(f"{passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
