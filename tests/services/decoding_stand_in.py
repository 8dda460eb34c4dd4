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
import signal
import socketserver
import sys
import threading
import urllib.parse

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


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def decode_lines():
    for line in sys.stdin:
        sys.stdout.write(decoded_record(bytes.fromhex(line.strip())))


def main():
    global STATE_DIR
    parser = argparse.ArgumentParser()
    parser.add_argument("--decode", action="store_true")
    parser.add_argument("--port", type=int, default=80)
    parser.add_argument("--dir")
    arguments = parser.parse_args()
    if arguments.decode:
        decode_lines()
        return
    STATE_DIR = arguments.dir
    server = Server(("127.0.0.1", arguments.port), Handler)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    with open(os.path.join(STATE_DIR, "ready"), "w", encoding="ascii") as handle:
        handle.write(str(os.getpid()))
    server.serve_forever()


if __name__ == "__main__":
    main()
