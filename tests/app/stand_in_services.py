#!/usr/bin/env python3
"""Local stand-in for the three shortening services, for end-to-end tests.

Listens on 127.0.0.1 (port 80 inside the test's private network namespace;
with --port 0 on a free port, which it prints on its first line, for tests
that send the three host names there themselves) and answers by the Host
header: tamlo.cn with an HTML page, dwz.cn and
bailu.cn with JSON. Every request is recorded raw in DIR/request-NNNN.txt:
the request line exactly as received, the headers, an empty line, the body.
The reply is chosen by the words in DIR/mode, read before each request:

  slow        send the body in small pieces with pauses, so the client
              handles window events between its reads
  echo        the short address ends in the last path segment of the long one
  no-marker   tamlo.cn answers with a page without the link markers
  empty-link  tamlo.cn's link text is empty: the end marker follows at once
  upper-case  tamlo.cn writes TARGET="_blank" in capitals
  no-member   dwz.cn and bailu.cn answer JSON without the expected member
  null-member / empty-member   ... with the member null / the empty string
  empty-body  every service answers 200 with an empty body
  not-json    dwz.cn and bailu.cn answer with an HTML error page
  refuse      close the connection without any reply
  fail-marked only long addresses containing "fail" get the replies of
              no-member and no-marker, so one address of a batch fails
  short-file  the short address is the raw bytes of DIR/short, put into the
              page as they are and into the JSON as a string (controls
              escaped), for replies that are no address at all

  stall       read the request and never answer

Standard library only. Ends on SIGTERM, or with --until-stdin-closes when its
standard input closes (so it never outlives the test that started it).
"""

import argparse
import http.server
import json
import os
import re
import sys
import threading
import time

# The start-up shared by every stand-in lives beside the web one (compiled
# in memory only: the source tree may belong to another user).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import stand_in_start  # noqa: E402

STATE_DIR = "."
COUNTER = 0
COUNTER_LOCK = threading.Lock()


def read_mode():
    try:
        with open(os.path.join(STATE_DIR, "mode"), encoding="ascii") as handle:
            return set(handle.read().split())
    except FileNotFoundError:
        return set()


def long_url_of(target, body):
    """The raw long address: everything after the first 'url='."""
    source = body if body else target
    position = source.find(b"url=")
    return source[position + 4:] if position >= 0 else b""


def short_address(host, long_url, mode):
    if "short-file" in mode:
        with open(os.path.join(STATE_DIR, "short"), "rb") as handle:
            return handle.read()
    tag = {"tamlo.cn": b"abc", "dwz.cn": b"abc", "bailu.cn": b"xyz"}.get(host, b"abc")
    if "echo" in mode:
        segments = [s for s in re.split(rb"[/?=&]", long_url) if s]
        tag = segments[-1] if segments else b"none"
    return b"http://" + host.encode("ascii") + b"/" + tag


def json_string(raw, escape_slash=False):
    """A JSON string of UTF-8 bytes: quotes, backslashes and controls escaped."""
    text = json.dumps(raw.decode("utf-8", "surrogateescape"), ensure_ascii=False)
    if escape_slash:
        text = text.replace("/", "\\/")
    return text.encode("utf-8", "surrogateescape")


def reply_for(host, long_url, mode):
    if "fail-marked" in mode and b"fail" in long_url:
        mode = mode | {"no-member", "no-marker"}
    short = short_address(host, long_url, mode)
    if "empty-body" in mode:
        return b"text/plain", b""
    if host == "tamlo.cn":
        if "no-marker" in mode:
            return b"text/html", b"<html><body><p>error</p></body></html>"
        if "empty-link" in mode:
            return b"text/html", b'<strong><a href="x" target="_blank"></a></strong>'
        if "upper-case" in mode:
            return b"text/html", b'<strong><a href="x" TARGET="_blank">' + short + b"</a></strong>"
        return b"text/html", (b'<html><body><p>OK</p><strong><a href="' + short + b'" target="_blank">' + short
                              + b"</a></strong><p>again <a href=\"/x\" target=\"_blank\">second</a></strong></p>"
                              + b"</body></html>")
    if "not-json" in mode:
        return b"text/html", b"<html><body>502 Bad Gateway</body></html>"
    member = b"tinyurl" if host == "dwz.cn" else b"url"
    if "null-member" in mode:
        return b"application/json", b'{"status":0,"' + member + b'":null}'
    if "empty-member" in mode:
        return b"application/json", b'{"status":0,"' + member + b'":""}'
    if host == "dwz.cn":
        if "no-member" in mode:
            return b"application/json", b'{"status":-1,"err_msg":"bad url"}'
        return b"application/json", b'{"status":0,"tinyurl":' + json_string(short, escape_slash=True) + b'}'
    if host == "bailu.cn":
        if "no-member" in mode:
            return b"application/json", b'{"code":1,"msg":"bad url"}'
        return b"application/json", b'{"code":0,"url":' + json_string(short) + b'}'
    return b"text/plain", b"unknown host"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # quiet: the test reads the records
        pass

    def handle_request(self):
        global COUNTER
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        with COUNTER_LOCK:
            COUNTER += 1
            number = COUNTER
        record = self.raw_requestline + str(self.headers).replace("\n", "\r\n").encode("latin-1") + body
        with open(os.path.join(STATE_DIR, "request-%04d.txt" % number), "wb") as handle:
            handle.write(record)

        mode = read_mode()
        if "refuse" in mode:
            self.close_connection = True
            return
        if "stall" in mode:
            time.sleep(30)
            self.close_connection = True
            return
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        target = self.path.encode("latin-1")
        content_type, payload = reply_for(host, long_url_of(target, body), mode)
        self.send_response(200)
        self.send_header("Content-Type", content_type.decode("ascii"))
        self.send_header("Content-Length", str(len(payload)))
        self.send_header("Set-Cookie", "visit=%d; Path=/" % number)
        self.end_headers()
        if "slow" in mode:
            for start in range(0, len(payload), 16):
                self.wfile.write(payload[start:start + 16])
                self.wfile.flush()
                time.sleep(0.05)
        else:
            self.wfile.write(payload)

    do_GET = handle_request
    do_POST = handle_request


def main():
    global STATE_DIR
    parser = stand_in_start.add_service_arguments(argparse.ArgumentParser())
    arguments = parser.parse_args()
    if not arguments.dir:
        parser.error("the stand-in needs --dir")
    STATE_DIR = arguments.dir
    stand_in_start.serve_service(Handler, arguments)


if __name__ == "__main__":
    main()
