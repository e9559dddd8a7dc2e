#!/usr/bin/env python3
"""The development playground: serves playground/ and the client library on
http://localhost:3000/ (where a development build loads its page), with the list of commands
the page may call as /commands.json, printed by `talvesco-access --json` from the build's own
tables. Runs the given command (the program) and stops when it ends; without one, serves
until Ctrl+C.

Usage: serve.py --access <talvesco-access> [--demo] [-- command ...]"""

import argparse
import errno
import http.server
import json
import os
import signal
import socket
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
CLIENT = os.path.join(HERE, "..", "client")

FILES = {
    "/": (os.path.join(HERE, "index.html"), "text/html; charset=utf-8"),
    "/index.html": (os.path.join(HERE, "index.html"), "text/html; charset=utf-8"),
    "/playground.js": (os.path.join(HERE, "playground.js"), "text/javascript; charset=utf-8"),
    "/talvesco.js": (os.path.join(CLIENT, "talvesco.js"), "text/javascript; charset=utf-8"),
}


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def _send(self, body, content_type, status=200):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/commands.json":
            return self._send(self.server.commands, "application/json")
        if path == "/config.js":
            config = json.dumps({"demo": self.server.demo})
            return self._send(f"window.PLAYGROUND = {config};\n".encode(), "text/javascript")
        if path not in FILES:
            return self._send(b"not found", "text/plain", 404)
        file_name, content_type = FILES[path]
        # Read at every request: edit the page or the client and reload.
        with open(file_name, "rb") as f:
            self._send(f.read(), content_type)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class Server6(Server):
    address_family = socket.AF_INET6

    def server_bind(self):
        self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 1)
        super().server_bind()


def run_to_end(command):
    """Runs the command until it ends; Ctrl+C reaches it too, and it ends by itself (a run
    ended by Ctrl+C ended well)."""
    child = subprocess.Popen(command)
    while True:
        try:
            code = child.wait()
            return 0 if code == -signal.SIGINT else code
        except KeyboardInterrupt:
            continue


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--access", required=True, help="the build's talvesco-access")
    parser.add_argument("--demo", action="store_true",
                        help="the page builds its menu and calls a few commands by itself")
    parser.add_argument("--port", type=int, default=3000)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    listed = subprocess.run([args.access, "--json"], capture_output=True, check=True)
    # "localhost" may resolve to ::1 or to 127.0.0.1; loopback only, never the network.
    try:
        servers = [Server6(("::1", args.port), Handler),
                   Server(("127.0.0.1", args.port), Handler)]
    except OSError as error:
        if error.errno != errno.EADDRINUSE:
            raise
        # Often a web developer's own development server: the program can load that instead.
        sys.exit(f"serve.py: port {args.port} is taken; stop the server that listens there, or "
                 f"run the program against it: tools/run-app.sh build-dev/talvesco")
    for server in servers:
        server.commands = listed.stdout
        server.demo = args.demo
        threading.Thread(target=server.serve_forever, daemon=True).start()
    print(f"Playground on http://localhost:{args.port}/ "
          f"({len(json.loads(listed.stdout))} commands)")
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    try:
        if command:
            return run_to_end(command)
        threading.Event().wait()
    except KeyboardInterrupt:
        return 0
    finally:
        for server in servers:
            server.shutdown()


if __name__ == "__main__":
    sys.exit(main())
