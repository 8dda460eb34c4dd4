#!/usr/bin/env python3
"""Prints one table from Google Benchmark JSON files: per figure, the median
of our side, the median of the peer measured in the same run, and their ratio
(ours / peer, so above 1 means slower or bigger). Rows are paired by swapping
"/ours/" and "/peer/" in the benchmark names (or a trailing "/ours")."""

import json
import re
import sys

OURS = re.compile(r"/ours(/|$)")
# What Google Benchmark appends to a name on its own.
DECORATIONS = re.compile(r"/(iterations:\d+|repeats:\d+|threads:\d+|min_time:[\d.]+|manual_time|real_time|process_time)")


def medians(paths):
    """name -> aggregate row of the median, in the order the files list them."""
    rows = {}
    for path in paths:
        with open(path, encoding="utf-8") as file:
            for row in json.load(file)["benchmarks"]:
                if row.get("aggregate_name") == "median":
                    rows[row["run_name"]] = row
    return rows


def pretty_time(value, unit):
    nanoseconds = value * {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[unit]
    for scale, name in ((1e9, "s"), (1e6, "ms"), (1e3, "us")):
        if nanoseconds >= scale:
            return f"{nanoseconds / scale:.3g} {name}"
    return f"{nanoseconds:.3g} ns"


# Counters other than the ones Google Benchmark adds itself are figures of
# their own (the start-up's peak memory, for instance).
OWN_FIELDS = {"name", "run_name", "run_type", "aggregate_name", "aggregate_unit", "family_index",
              "per_family_instance_index", "repetitions", "threads", "iterations", "real_time",
              "cpu_time", "time_unit", "bytes_per_second", "items_per_second", "repetition_index",
              "label", "error_occurred", "error_message"}


def table_rows(rows):
    for name, ours in rows.items():
        if not OURS.search(name):
            continue
        figure = DECORATIONS.sub("", OURS.sub(lambda m: "/" if m.group(1) else "", name, count=1))
        peer = rows.get(OURS.sub(lambda m: "/peer" + m.group(1), name, count=1))
        if peer is None:
            yield figure, pretty_time(ours["real_time"], ours["time_unit"]), "no peer", "-"
            continue
        unit = ours["time_unit"]
        yield (figure, pretty_time(ours["real_time"], unit), pretty_time(peer["real_time"], peer["time_unit"]),
               f"{ours['real_time'] / peer['real_time']:.2f}" if peer["real_time"] else "-")
        for counter in sorted(set(ours) - OWN_FIELDS):
            if isinstance(ours[counter], (int, float)) and counter in peer and peer[counter]:
                yield (f"{figure} [{counter}]", f"{ours[counter]:.4g}", f"{peer[counter]:.4g}",
                       f"{ours[counter] / peer[counter]:.2f}")


def in_order(lines):
    """Figures in the order first seen, each figure's rows by growing size."""
    families = {}
    def key(line):
        family, _, size = line[0].partition(" ")[0].rpartition("/")
        if not size.isdigit():
            family, size = line[0].partition(" ")[0], "0"
        return families.setdefault(family, len(families)), int(size), line[0]
    return sorted(lines, key=key)


def main(paths):
    lines = in_order(list(table_rows(medians(paths))))
    if not lines:
        print("bench: no paired rows found", file=sys.stderr)
        return 1
    header = ("figure", "ours (median)", "peer (median)", "ours/peer")
    widths = [max(len(str(line[i])) for line in lines + [header]) for i in range(4)]
    for line in [header] + lines:
        print(f"{line[0]:<{widths[0]}}  {line[1]:>{widths[1]}}  {line[2]:>{widths[2]}}  {line[3]:>{widths[3]}}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
