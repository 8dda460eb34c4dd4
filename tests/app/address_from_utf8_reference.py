#!/usr/bin/env python3
"""Reference for AddressFromUtf8, on Python's own GBK codec (not iconv).

Reads inputs as hex, one per line, on standard input; writes the expected
address as hex, one per line. Rule: each well-formed UTF-8 character that GBK
encodes as a two-byte character (or an ASCII character) is kept in GBK; any
other character, and every byte that is not part of well-formed UTF-8, is
written as its bytes percent-encoded (%XX, upper case)."""

import sys


def percent(raw):
    return "".join("%%%02X" % b for b in raw).encode("ascii")


def address(raw):
    text = raw.decode("utf-8", errors="surrogateescape")
    out = bytearray()
    for char in text:
        if 0xDC80 <= ord(char) <= 0xDCFF:  # a byte that was not UTF-8
            out += percent(bytes([ord(char) - 0xDC00]))
            continue
        if ord(char) < 0x80:
            out += char.encode("ascii")
            continue
        try:
            encoded = char.encode("gbk")
        except UnicodeEncodeError:
            encoded = b""
        out += encoded if len(encoded) == 2 else percent(char.encode("utf-8"))
    return bytes(out)


for line in sys.stdin:
    print(address(bytes.fromhex(line.strip())).hex())
