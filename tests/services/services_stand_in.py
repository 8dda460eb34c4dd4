#!/usr/bin/env python3
"""Local stand-in for the three shortening services, for tests.

Server:  services_stand_in.py --port PORT --dir DIR [--until-stdin-closes]
  Listens on 127.0.0.1 (port 80 inside the test's private network namespace;
  with --port 0 on a free port, which it prints on its first line, for tests
  that send the three host names there themselves) and answers by the Host
  header: tamlo.cn with an HTML page, dwz.cn and bailu.cn with JSON, each
  reply a case of the table in stand_in_replies.py. For every request it
  writes two records:
    DIR/request-NNNN.txt  the request raw: the request line exactly as
                          received, the headers, an empty line, the body;
    DIR/decoded-NNNN.txt  the request decoded as web back ends decode it:
                            host HOST
                            standard FIELD FIELD ...
                            semicolon FIELD FIELD ...
                          where each FIELD is NAMEHEX:VALUEHEX, the bytes of
                          one decoded field in hex. "standard" is
                          urllib.parse.parse_qsl as it is now (fields end at
                          "&"); "semicolon" also ends fields at ";", the
                          older form rule. The fields come from the query of
                          the request target for a GET (split off with
                          urllib.parse.urlsplit, which drops a fragment) and
                          from the body for a POST. Everything is read as
                          latin-1, so each byte (code page 936 bytes
                          included) comes back as itself.

Decoder: services_stand_in.py --decode
  Reads lines of hex, each the bytes of a query string, and writes for each
  two lines: its "standard" fields, then its "semicolon" fields, as above.

Services a user adds are answered on any other host by their paths, as their
interfaces have it (stand_in_apis.py); the modes refuse, stall and slow
hold for them too. For the three, the reply is chosen by the words in
DIR/mode, read before each request:

  slow        send the body in small pieces with pauses, so the client
              handles window events between its reads
  echo        the short address ends in the last path segment of the long one
  ok          the short address is http://HOST/ok, and tamlo.cn's page holds
              nothing but its link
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
import urllib.parse

# The start-up shared by every stand-in lives beside the web one, the reply
# table beside this file (compiled in memory only: the source tree may belong
# to another user).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "web"))
import stand_in_apis  # noqa: E402
import stand_in_replies  # noqa: E402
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
    tag = stand_in_replies.SHORT_PATHS.get(host, stand_in_replies.OTHER_SHORT_PATH)
    if "echo" in mode:
        segments = [s for s in re.split(rb"[/?=&]", long_url) if s]
        tag = segments[-1] if segments else b"none"
    elif "ok" in mode:
        tag = b"ok"
    return b"http://" + host.encode("ascii") + b"/" + tag


def json_string(raw, escape_slash=False):
    """A JSON string of UTF-8 bytes: quotes, backslashes and controls escaped."""
    text = json.dumps(raw.decode("utf-8", "surrogateescape"), ensure_ascii=False)
    if escape_slash:
        text = text.replace("/", "\\/")
    return text.encode("utf-8", "surrogateescape")


def reply_case(host, mode):
    cases = stand_in_replies.EVERY_HOST + stand_in_replies.REPLIES.get(host, stand_in_replies.OTHER_HOST)
    return next(case for case in cases if case[0] is None or case[0] in mode)


def reply_for(host, long_url, mode):
    if "fail-marked" in mode and b"fail" in long_url:
        mode = mode | {"no-member", "no-marker"}
    _, content_type, template = reply_case(host, mode)
    short = short_address(host, long_url, mode)
    values = {b"SHORT": short, b"JSON_SHORT": json_string(short),
              b"JSON_SHORT_SLASHED": json_string(short, escape_slash=True)}
    return content_type, re.sub(rb"\$([A-Z_]+)", lambda name: values[name.group(1)], template)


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


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):  # quiet: the test reads the records
        pass

    def record(self, number, host, body):
        raw = self.raw_requestline + str(self.headers).replace("\n", "\r\n").encode("latin-1") + body
        with open(os.path.join(STATE_DIR, "request-%04d.txt" % number), "wb") as handle:
            handle.write(raw)
        if self.command == "POST":
            query = body
        else:
            query = urllib.parse.urlsplit(self.path).query.encode("latin-1")
        with open(os.path.join(STATE_DIR, "decoded-%04d.txt" % number), "w", encoding="ascii") as handle:
            handle.write("host " + host + "\n" + decoded_record(query))

    def handle_request(self):
        global COUNTER
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        host = (self.headers.get("Host") or "").split(":")[0].lower()
        with COUNTER_LOCK:
            COUNTER += 1
            number = COUNTER
        self.record(number, host, body)

        mode = read_mode()
        if "refuse" in mode:
            self.close_connection = True
            return
        if "stall" in mode:
            time.sleep(30)
            self.close_connection = True
            return
        target = self.path.encode("latin-1")
        status = 200
        api = None
        if host not in stand_in_replies.REPLIES:  # dwz.cn has a /create.php of its own
            api = stand_in_apis.answer(urllib.parse.urlsplit(self.path).path, self.headers.get("Host") or "",
                                       self.headers, self.path, body)
        if api is not None:
            status, content_type, payload = api
        else:
            content_type, payload = reply_for(host, long_url_of(target, body), mode)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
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
    do_PUT = handle_request
    do_PATCH = handle_request
    do_DELETE = handle_request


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
        parser.error("the stand-in needs --dir")
    STATE_DIR = arguments.dir
    stand_in_start.serve_service(Handler, arguments)


if __name__ == "__main__":
    main()
