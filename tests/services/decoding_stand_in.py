#!/usr/bin/env python3
"""Stand-in for the three shortening services that decodes the long address
as web back ends do, so tests can compare it with what the user typed.

Server:  decoding_stand_in.py --port PORT --dir DIR
  Answers tamlo.cn with an HTML page, dwz.cn and bailu.cn with JSON, each
  giving the short address http://HOST/ok. For every request it writes
  DIR/decoded-NNNN.txt:
      host HOST
      standard FIELD FIELD ...
      semicolon FIELD FIELD ...
  where each FIELD is NAMEHEX:VALUEHEX, the bytes of one decoded field in
  hex. "standard" is urllib.parse.parse_qsl as it is now (fields end at
  "&"); "semicolon" also ends fields at ";", the older form rule.
  The fields come from the query of the request target for a GET (split off
  with urllib.parse.urlsplit, which drops a fragment) and from the body for
  a POST. Everything is read as latin-1, so each byte (code page 936 bytes
  included) comes back as itself.

Decoder: decoding_stand_in.py --decode
  Reads lines of hex, each the bytes of a query string, and writes for each
  two lines: its "standard" fields, then its "semicolon" fields, as above.

Standard library only. Ends on SIGTERM.
"""

import argparse
import http.server
import os
import sys
import threading
import urllib.parse

# The start-up shared by every stand-in lives beside the web one (compiled
# in memory only: the source tree may belong to another user).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import stand_in_start  # noqa: E402

STATE_DIR = "."
COUNTER = 0
COUNTER_LOCK = threading.Lock()


def decode_fields(query, older_rule):
    """The (name, value) byte pairs of a query string or form body."""
    text = query.decode("latin-1")
    if older_rule:
        text = text.replace(";", "&")  # both end a field under that rule
    pairs = urllib.parse.parse_qsl(text, keep_blank_values=True, encoding="latin-1", errors="strict")
    return [(name.encode("latin-1"), value.encode("latin-1")) for name, value in pairs]


def field_line(pairs):
    return " ".join(name.hex() + ":" + value.hex() for name, value in pairs)


def decoded_record(query):
    return ("standard " + field_line(decode_fields(query, False)) + "\n"
            + "semicolon " + field_line(decode_fields(query, True)) + "\n")


def reply_for(host):
    short = b"http://" + host.encode("ascii") + b"/ok"
    if host == "tamlo.cn":
        return b"text/html", b'<p><strong><a href="' + short + b'" target="_blank">' + short + b"</a></strong></p>"
    if host == "dwz.cn":
        return b"application/json", b'{"status":0,"tinyurl":"' + short.replace(b"/", b"\\/") + b'"}'
    return b"application/json", b'{"code":0,"url":"' + short + b'"}'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # quiet: the tests read the records
        pass

    def handle_request(self):
        global COUNTER
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        if self.command == "POST":
            query = body
        else:
            query = urllib.parse.urlsplit(self.path).query.encode("latin-1")
        with COUNTER_LOCK:
            COUNTER += 1
            number = COUNTER
        with open(os.path.join(STATE_DIR, "decoded-%04d.txt" % number), "w", encoding="ascii") as handle:
            handle.write("host " + host + "\n" + decoded_record(query))
        content_type, payload = reply_for(host)
        self.send_response(200)
        self.send_header("Content-Type", content_type.decode("ascii"))
        self.send_header("Content-Length", str(len(payload)))
        self.end_headers()
        self.wfile.write(payload)

    do_GET = handle_request
    do_POST = handle_request


def decode_lines():
    for line in sys.stdin:
        sys.stdout.write(decoded_record(bytes.fromhex(line.strip())))


def main():
    global STATE_DIR
    parser = stand_in_start.add_service_arguments(argparse.ArgumentParser())
    parser.add_argument("--decode", action="store_true")
    arguments = parser.parse_args()
    if arguments.decode:
        decode_lines()
        return
    if not arguments.dir:
        parser.error("the server needs --dir")
    STATE_DIR = arguments.dir
    stand_in_start.serve_service(Handler, arguments)


if __name__ == "__main__":
    main()
