#!/usr/bin/env python3
"""Writes a Windows .ico holding the given PNG pictures, one entry each.

Windows (Vista and later) reads PNG-compressed icon entries of every size, so
the pictures go in as they are.
    icon_from_pngs.py OUT.ico PICTURE.png...
"""

import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise ValueError("not a PNG file")
    return struct.unpack(">II", data[16:24])


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: icon_from_pngs.py OUT.ico PICTURE.png...")
    pictures = []
    for path in sys.argv[2:]:
        with open(path, "rb") as handle:
            data = handle.read()
        width, height = png_size(data)
        if width > 256 or height > 256:
            sys.exit(f"{path}: {width}x{height} is larger than an icon entry can be")
        pictures.append((width, height, data))
    pictures.sort(key=lambda picture: picture[0])

    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for width, height, data in pictures:
        # 256 is written as 0; 32 bits per pixel.
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as out:
        out.write(header + entries + b"".join(data for _, _, data in pictures))


if __name__ == "__main__":
    main()
