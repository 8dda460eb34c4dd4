#!/usr/bin/env python3
"""Finds the Debian revision to build of a library pinned by its upstream
version. Debian's security updates replace a revision in the registry by a
newer one of the same upstream version, so a pin on a whole Debian version
stops working on the day of an update; a pin on the upstream version does not.

  debian_revision.py served NAME UPSTREAM
      the newest version of source package NAME that `apt-cache showsrc`
      lists with upstream version UPSTREAM (any epoch, any Debian revision)
  debian_revision.py installed NAME UPSTREAM
      the installed version of package NAME, if it is of UPSTREAM

Prints that version; when there is none, says what there is and exits 1.
Needs Debian's python3 and python3-debian (scripts/setup.sh installs it)."""
import re
import subprocess
import sys

from debian.debian_support import Version


def stanza_fields(text):
    """Each stanza of `apt-cache showsrc` output as a dict of its fields
    (continuation lines, such as the file lists, are left out)."""
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        for line in stanza.splitlines():
            if line and not line[0].isspace() and ":" in line:
                key, value = line.split(":", 1)
                fields[key] = value.strip()
        if fields:
            yield fields


def newest_of_upstream(versions, upstream):
    """The newest of versions whose upstream version is upstream, or None."""
    matching = [v for v in map(Version, versions) if v.upstream_version == upstream]
    return str(max(matching)) if matching else None


def newest_first(versions):
    return sorted(set(versions), key=Version, reverse=True)


def served(name, upstream):
    # showsrc also lists other source packages that build a binary of this
    # name: only the stanzas of the source package itself count.
    listing = subprocess.run(["apt-cache", "showsrc", name], capture_output=True, text=True).stdout
    versions = [f["Version"] for f in stanza_fields(listing) if f.get("Package") == name and "Version" in f]
    chosen = newest_of_upstream(versions, upstream)
    if chosen is None:
        sys.exit(f"debian_revision: Debian serves no source of {name} {upstream} (it serves: "
                 f"{', '.join(newest_first(versions)) or 'nothing'})")
    return chosen


def installed(name, upstream):
    status = subprocess.run(["dpkg-query", "-W", "-f=${db:Status-Status} ${Version}\\n", name],
                            capture_output=True, text=True).stdout.split()
    if len(status) != 2 or status[0] != "installed":
        sys.exit(f"debian_revision: the {name} package is not installed")
    if newest_of_upstream([status[1]], upstream) is None:
        sys.exit(f"debian_revision: the {name} package is at {status[1]}, not of {upstream}")
    return status[1]


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("served", "installed"):
        sys.exit("usage: debian_revision.py served|installed NAME UPSTREAM")
    mode, name, upstream = sys.argv[1:]
    print(served(name, upstream) if mode == "served" else installed(name, upstream))
