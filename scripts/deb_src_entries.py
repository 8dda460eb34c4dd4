#!/usr/bin/env python3
"""Prints a deb-src entry for each of Debian's enabled deb entries on this
machine: same address, suite, components and key. `sources` prints the
deb822 stanzas (from *.sources files), `list` the one-line entries (from
sources.list and *.list files). Our own output files are never read back."""
import glob
import re
import sys

OWN = "tamlo-deb-src"


def deb822_entries():
    for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
        if OWN in path:
            continue
        for stanza in re.split(r"\n\s*\n", open(path).read()):
            fields = {}
            for line in stanza.splitlines():
                if line.startswith("#") or ":" not in line or line[0].isspace():
                    continue
                key, value = line.split(":", 1)
                fields[key.strip()] = value.strip()
            types = fields.get("Types", "").split()
            if "deb" not in types or "deb-src" in types or fields.get("Enabled", "yes").lower() == "no":
                continue
            # Debian's own archive only: a third-party repository may serve no sources.
            if "debian-archive-keyring" not in fields.get("Signed-By", "debian-archive-keyring"):
                continue
            if "debian" not in fields.get("URIs", ""):
                continue
            keep = [k for k in ("URIs", "Suites", "Components", "Signed-By") if k in fields]
            yield "Types: deb-src\n" + "".join(f"{k}: {fields[k]}\n" for k in keep)


def one_line_entries():
    for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
        if OWN in path:
            continue
        try:
            lines = open(path).read().splitlines()
        except OSError:
            continue
        for line in lines:
            if re.match(r"deb\s", line) and "debian" in line:
                yield "deb-src" + line[3:] + "\n"


if __name__ == "__main__":
    if sys.argv[1:] == ["sources"]:
        print("\n".join(deb822_entries()), end="")
    elif sys.argv[1:] == ["list"]:
        print("".join(one_line_entries()), end="")
    else:
        sys.exit("usage: deb_src_entries.py sources|list")
