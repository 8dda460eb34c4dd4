"""Start-up shared by the tests' stand-in servers (tests/web/stand_in_server.py,
tests/services/services_stand_in.py).

The protocol the C++ side (tests/web/stand_in_server.cpp) relies on:
- the listening ports, when asked for, on the first line of standard
  output, separated by spaces, written at once;
- with --until-stdin-closes the stand-in ends when its standard input
  closes, so it never outlives the test that started it; otherwise it ends
  on SIGTERM;
- with --dir, DIR/ready holds its process id once it listens (the private
  network wrapper polls for it).

Standard library only.
"""

import http.server
import os
import signal
import socketserver
import sys
import threading


class ThreadingHttpServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def add_service_arguments(parser):
    """--port (0: a free one, printed), --dir and --until-stdin-closes."""
    parser.add_argument("--port", type=int, default=80)
    parser.add_argument("--dir")
    parser.add_argument("--until-stdin-closes", action="store_true")
    return parser


def serve(servers, until_stdin_closes=True, ready_dir=None, print_ports=True):
    """Announces the servers as the protocol above says and serves them
    until the stand-in's end; never returns."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    if ready_dir:
        with open(os.path.join(ready_dir, "ready"), "w", encoding="ascii") as handle:
            handle.write(str(os.getpid()))
    if print_ports:
        print(" ".join(str(server.server_address[1]) for server in servers), flush=True)
    if until_stdin_closes:
        for server in servers:
            threading.Thread(target=server.serve_forever, daemon=True).start()
        sys.stdin.read()
        os._exit(0)  # handlers still waiting (a stall, a slow reply) end with the process
    for server in servers[1:]:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    servers[0].serve_forever()
    sys.exit(0)


def serve_service(handler, arguments):
    """One HTTP server of `handler` on 127.0.0.1, as add_service_arguments
    configured it."""
    server = ThreadingHttpServer(("127.0.0.1", arguments.port), handler)
    serve([server], arguments.until_stdin_closes, arguments.dir, print_ports=arguments.port == 0)
