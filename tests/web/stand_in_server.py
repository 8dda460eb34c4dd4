#!/usr/bin/env python3
"""Stand-in web server (and HTTP proxy) for the exchange tests.

Listens on 127.0.0.1 on a free port and prints that port on its first line,
followed by one more port for every "--tls CERT KEY" given: a listener that
speaks TLS with that certificate and answers the same paths.
Each connection is answered by the behaviour its request path names (the
path of an absolute-form proxy request counts the same way):

  /echo...          200, the body is the raw request as received (head+body)
  /status404        404 with a short body
  /zero             a body holding a zero byte
  /big?n=N          N bytes of a fixed pattern; after the first 64 KiB the
                    rest waits until /release has been asked for (and is
                    never sent when that takes more than 5 seconds)
  /release          wakes /big
  /count            how many requests came before this one
  /headers?n=N      a raw header block of exactly N bytes with a cookie
  /sub1a            a cookie, a line holding 0x1A, then another cookie
  /cookies2         two Set-Cookie lines
  /cookies-uneven   two Set-Cookie lines, the second with a longer name
  /cookie-noeq      a Set-Cookie line without "=", then a normal one
  /cookie-foreign   a cookie for another site's domain, then a normal one
  /cookie-path      cookies limited by path and one already expired
  /cookie-delete    the cookie "gone" expired, to delete it
  /redirect         302 to /echo/after-redirect
  /redirect-cookie  302 to /echo/hop, setting the cookie hop=1 on the way
  /redirect-twice   302 to /redirect-cookie, setting the cookie first=1
  /stall            reads the request and never answers
  /endless          sends body bytes until the client goes away
  /late?ms=N        waits N ms before the status line, then answers "late"
  /slow-big?n=N     N bytes of the pattern in 32 pieces, 10 ms apart
  /bytes?n=N        N bytes of the pattern with their Content-Length
  /unannounced?n=N  N bytes without Content-Length, ended by closing
  /chain?n=K        302 to /chain?n=K-1 (K > 0) and then closes the
                    connection without saying so; /chain?n=0 answers
  /redirect-to?URL  302 to URL (everything after the "?")
  /r307, /r308      307 / 308 to /echo/kept
  /cookie-secure    a secure cookie and a plain one
  /set-cookie?HEX   one Set-Cookie line whose value is the bytes HEX spells

Runs until its standard input closes, so it never outlives the test.
"""

import socketserver
import ssl
import sys
import threading
import time

sys.dont_write_bytecode = True  # the source tree may belong to another user
import stand_in_start  # noqa: E402

released = threading.Event()
requests_seen = []
PATTERN = bytes(range(256))


def read_request(conn):
    """Reads the head and, by its first Content-Length, the body."""
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(65536)
        if not chunk:
            return data
        data += chunk
    head, _, rest = data.partition(b"\r\n\r\n")
    length = 0
    for line in head.split(b"\r\n")[1:]:
        name, _, value = line.partition(b":")
        if name.strip().lower() == b"content-length":
            length = int(value.strip() or b"0")
            break
    while len(rest) < length:
        chunk = conn.recv(65536)
        if not chunk:
            break
        rest += chunk
    return head + b"\r\n\r\n" + rest


def target_path(request):
    line = request.split(b"\r\n", 1)[0]
    parts = line.split(b" ")
    target = parts[1] if len(parts) > 1 else b"/"
    if target.lower().startswith(b"http://"):
        slash = target.find(b"/", 7)
        target = target[slash:] if slash >= 0 else b"/"
    return target


def reply(conn, status, headers, body):
    head = "HTTP/1.1 %s\r\n" % status
    for header in headers:
        head += header + "\r\n"
    head += "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body)
    conn.sendall(head.encode("latin-1") + body)


BODIES = {}


def pattern_of(size):
    """The first size bytes of the pattern, made once per size."""
    if size not in BODIES:
        BODIES[size] = (PATTERN * (size // 256 + 1))[:size]
    return BODIES[size]


def number_after(path, key):
    return int(path.split(key)[1].split(b"&")[0])


def block_of_size(size):
    """A reply head whose header block (status line and header lines, each
    ended by CR LF, without the closing empty line) is exactly `size` bytes,
    holding the cookie sizedN=1 (N for size)."""
    fixed = (b"HTTP/1.1 200 OK\r\nSet-Cookie: sized%d=1\r\n" % size +
             b"Content-Length: 2\r\nConnection: close\r\nX-Pad: \r\n")
    block = fixed.replace(b"X-Pad: ", b"X-Pad: " + b"p" * (size - len(fixed)))
    return block + b"\r\n"


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        try:
            self.answer()
        except OSError:
            pass  # a client that went away, or refused our certificate

    def answer(self):
        conn = self.request
        request = read_request(conn)
        if not request:
            return
        path = target_path(request)
        if path == b"/count":
            reply(conn, "200 OK", [], b"%d" % len(requests_seen))
            return
        requests_seen.append(path)
        if path.startswith(b"/echo"):
            reply(conn, "200 OK", [], request)
        elif path == b"/status404":
            reply(conn, "404 Not Found", [], b"no such page")
        elif path == b"/zero":
            reply(conn, "200 OK", [], b"ab\x00cd")
        elif path.startswith(b"/big"):
            size = int(path.split(b"n=")[1])
            body = (PATTERN * (size // 256 + 1))[:size]
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % size)
            conn.sendall(body[:65536])
            if released.wait(5):
                conn.sendall(body[65536:])
        elif path == b"/release":
            released.set()
            reply(conn, "200 OK", [], b"released")
        elif path.startswith(b"/headers"):
            conn.sendall(block_of_size(int(path.split(b"n=")[1])) + b"ok")
        elif path == b"/sub1a":
            conn.sendall(b"HTTP/1.1 200 OK\r\nSet-Cookie: before=1\r\n"
                         b"X-Odd: a\x1ab\r\nSet-Cookie: after=1\r\n"
                         b"Content-Length: 2\r\nConnection: close\r\n\r\nok")
        elif path == b"/cookies2":
            reply(conn, "200 OK", ["Set-Cookie: c1=one", "Set-Cookie: c2=two; path=/"], b"ok")
        elif path == b"/cookies-uneven":
            reply(conn, "200 OK", ["Set-Cookie: b=1", "Set-Cookie: longer=2"], b"ok")
        elif path == b"/cookie-noeq":
            reply(conn, "200 OK", ["Set-Cookie: justtext", "Set-Cookie: after=2"], b"ok")
        elif path == b"/cookie-foreign":
            reply(conn, "200 OK", ["Set-Cookie: foreign=1; domain=example.com",
                                   "Set-Cookie: own=1"], b"ok")
        elif path == b"/cookie-path":
            reply(conn, "200 OK", ["Set-Cookie: deep=1; path=/echo/deep",
                                   "Set-Cookie: old=1; expires=Thu, 01 Jan 1998 00:00:00 GMT",
                                   "Set-Cookie: gone=1"], b"ok")
        elif path == b"/cookie-delete":
            reply(conn, "200 OK", ["Set-Cookie: gone=; max-age=0"], b"ok")
        elif path == b"/redirect":
            reply(conn, "302 Found", ["Location: /echo/after-redirect"], b"moved")
        elif path == b"/redirect-cookie":
            reply(conn, "302 Found", ["Set-Cookie: hop=1", "Location: /echo/hop"], b"moved")
        elif path == b"/redirect-twice":
            reply(conn, "302 Found", ["Set-Cookie: first=1", "Location: /redirect-cookie"], b"moved")
        elif path == b"/stall":
            conn.settimeout(30)
            try:
                conn.recv(1)
            except OSError:
                pass
        elif path == b"/endless":
            conn.sendall(b"HTTP/1.1 200 OK\r\n\r\n")
            deadline = time.monotonic() + 30
            try:
                while time.monotonic() < deadline:
                    conn.sendall(PATTERN * 64)
                    time.sleep(0.01)
            except OSError:
                pass
        elif path.startswith(b"/late"):
            time.sleep(number_after(path, b"ms=") / 1000)
            reply(conn, "200 OK", [], b"late")
        elif path.startswith(b"/slow-big"):
            size = number_after(path, b"n=")
            body = (PATTERN * (size // 256 + 1))[:size]
            conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: %d\r\n\r\n" % size)
            piece = size // 32 + 1
            for start in range(0, size, piece):
                conn.sendall(body[start:start + piece])
                time.sleep(0.01)
        elif path.startswith(b"/bytes"):
            reply(conn, "200 OK", [], pattern_of(number_after(path, b"n=")))
        elif path.startswith(b"/unannounced"):
            size = number_after(path, b"n=")
            conn.sendall(b"HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + (PATTERN * (size // 256 + 1))[:size])
        elif path.startswith(b"/chain"):
            left = number_after(path, b"n=")
            if left == 0:
                reply(conn, "200 OK", [], b"chain end")
            else:
                # Looks like a connection that stays open; the handler's end closes it.
                conn.sendall(b"HTTP/1.1 302 Found\r\nLocation: /chain?n=%d\r\n"
                             b"Content-Length: 5\r\n\r\nmoved" % (left - 1))
        elif path.startswith(b"/redirect-to?"):
            reply(conn, "302 Found", ["Location: " + path[13:].decode("latin-1")], b"moved")
        elif path == b"/r307":
            reply(conn, "307 Temporary Redirect", ["Location: /echo/kept"], b"moved")
        elif path == b"/r308":
            reply(conn, "308 Permanent Redirect", ["Location: /echo/kept"], b"moved")
        elif path.startswith(b"/set-cookie?"):
            line = bytes.fromhex(path[12:].decode("ascii"))
            reply(conn, "200 OK", ["Set-Cookie: " + line.decode("latin-1")], b"ok")
        elif path == b"/cookie-secure":
            reply(conn, "200 OK", ["Set-Cookie: s=1; secure", "Set-Cookie: p=1"], b"ok")
        else:
            reply(conn, "200 OK", [], b"plain")


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


class TlsServer(Server):
    def __init__(self, address, handler, cert, key):
        super().__init__(address, handler)
        self.context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        self.context.load_cert_chain(cert, key)

    def get_request(self):
        conn, address = self.socket.accept()
        # The handshake happens in the handler's thread, on its first read.
        return self.context.wrap_socket(conn, server_side=True, do_handshake_on_connect=False), address


def main():
    servers = [Server(("127.0.0.1", 0), Handler)]
    arguments = sys.argv[1:]
    while len(arguments) >= 3 and arguments[0] == "--tls":
        servers.append(TlsServer(("127.0.0.1", 0), Handler, arguments[1], arguments[2]))
        arguments = arguments[3:]
    stand_in_start.serve(servers)


if __name__ == "__main__":
    main()
