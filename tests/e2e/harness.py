"""End-to-end harness: a virtual display (Xvfb, or weston for the Wayland lane), a local web
server on localhost:3000 whose pages report back, and the real program with a private home
folder.

Every wait has a deadline; nothing sleeps a fixed time to let something happen.
"""

import http.server
import json
import os
import queue
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
PAGES = os.path.join(HERE, "pages")


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_until(predicate, timeout, what):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(0.05)
    raise Failure(f"timed out after {timeout}s waiting for {what}")


class _Handler(http.server.BaseHTTPRequestHandler):
    server_version = "e2e"

    def log_message(self, *args):  # keep test output readable
        pass

    def _send(self, status, body, content_type="text/html; charset=utf-8", headers=()):
        data = body if isinstance(body, bytes) else body.encode()
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.send_header("Cache-Control", "no-store")
            for name, value in headers:
                self.send_header(name, value)
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the web view dropped the request (a cancelled download, a navigation)

    def _record(self):
        # Which documents and files the program asked for, and from which host name.
        self.server.owner.requests.append(
            (self.command, self.path, self.headers.get("Host", ""), self.headers.get("Origin")))

    def do_GET(self):
        self._record()
        server = self.server.owner
        path = urllib.parse.urlsplit(self.path).path
        route = server.routes.get(path)
        if route is None and path == "/":
            route = server.routes.get("/index.html")
        if route is None:
            self._send(404, "not found", "text/plain")
            return
        status, body, content_type, headers, delay = route
        if delay:
            time.sleep(delay)  # a slow server: the page's navigation stays pending meanwhile
        self._send(status, body, content_type, headers)

    def do_POST(self):
        self._record()
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length)
        if urllib.parse.urlsplit(self.path).path == "/report":
            try:
                report = json.loads(body.decode() or "null")
            except ValueError:
                report = {"unparsable": body.decode(errors="replace")}
            self.server.owner.reports.put(report)
            self._send(204, b"", "text/plain", [("Access-Control-Allow-Origin", "*")])
            return
        self._send(404, "not found", "text/plain")

    def do_OPTIONS(self):
        self._record()
        self._send(204, b"", "text/plain", [
            ("Access-Control-Allow-Origin", "*"),
            ("Access-Control-Allow-Headers", "*"),
            ("Access-Control-Allow-Methods", "POST, GET"),
        ])


class _DualStackServer(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6
    daemon_threads = True

    def server_bind(self):
        # Both ::1 and 127.0.0.1: "localhost" may resolve to either.
        self.socket.setsockopt(socket.IPPROTO_IPV6, socket.IPV6_V6ONLY, 0)
        self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        super().server_bind()


class PageServer:
    """Serves registered routes; pages POST JSON to /report."""

    def __init__(self, port=3000):
        self.routes = {}
        self.reports = queue.Queue()
        self.requests = []  # (method, path with query, Host header, Origin header)
        self.httpd = _DualStackServer(("::", port), _Handler)
        self.httpd.owner = self
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def route(self, path, body, content_type="text/html; charset=utf-8", status=200, headers=(),
              delay=0):
        """Serves `body` at `path`; `delay` seconds before answering, if given."""
        self.routes[path] = (status, body, content_type, list(headers), delay)

    def page(self, path, file_name, headers=(), content_type="text/html; charset=utf-8",
             delay=0):
        with open(os.path.join(PAGES, file_name), "rb") as f:
            self.route(path, f.read(), content_type=content_type, headers=headers, delay=delay)

    def script(self, path, source):
        self.route(path, source, "text/javascript; charset=utf-8")

    def redirect(self, path, location, status=302):
        self.route(path, b"", "text/plain", status, [("Location", location)])

    def requested(self, path):
        """The requests whose path (without the query) is `path`."""
        return [r for r in list(self.requests) if urllib.parse.urlsplit(r[1]).path == path]

    def next_report(self, timeout=20):
        try:
            return self.reports.get(timeout=timeout)
        except queue.Empty:
            raise Failure(f"no page report within {timeout}s")

    def drain(self):
        """Drops every report received so far."""
        while True:
            try:
                self.reports.get_nowait()
            except queue.Empty:
                return

    def report_with(self, key, timeout=20):
        """The next report that has `key`; earlier reports without it are dropped."""
        deadline = time.monotonic() + timeout
        dropped = []
        while (left := deadline - time.monotonic()) > 0:
            try:
                report = self.next_report(left)
            except Failure:
                break
            if isinstance(report, dict) and key in report:
                return report
            dropped.append(repr(report)[:120])
        # What came instead tells a report lost on the way from a page that stalled.
        raise Failure(f"no page report with {key!r} within {timeout}s; came instead (last 10): {dropped[-10:]}")

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


def stop_process(process, grace=5):
    """Asks `process` to end, and kills it if it has not within `grace` seconds."""
    if process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(5)


class Display:
    """A private Xvfb display, optionally with openbox as the window manager."""

    platform = "x11"

    def __init__(self, window_manager=False, size="1280x1024x24"):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            # -noreset: by default the server resets when its last client leaves, and a client
            # that connects during the reset (the first one after xdpyinfo's check) fails to
            # open the display.
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise Failure("Xvfb did not start")
                number += chunk
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        self.env.pop("WAYLAND_DISPLAY", None)
        # Programs under test are alone on their session unless a scenario gives them a bus:
        # a developer's running copy must not take their starts over.
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        # Xvfb names its display before it accepts clients; wait until it answers.
        wait_until(lambda: subprocess.run(["xdpyinfo"], env=self.env, capture_output=True)
                   .returncode == 0, 10, "the virtual display")
        self.wm = None
        if window_manager:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            wait_until(lambda: self._wm_running(), 30, "openbox")

    def _wm_running(self):
        out = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env,
                             capture_output=True, text=True).stdout
        return "window id" in out

    def run(self, *args):
        return subprocess.run(list(args), env=self.env, capture_output=True, text=True)

    def prepare_runtime(self, runtime):
        """Nothing: X11 clients reach the server through DISPLAY alone."""

    def windows(self, title, pid=None):
        """Ids of the visible windows titled `title`, whichever program shows them (`pid` is
        looked at on Wayland only)."""
        return [int(w) for w in self.run("xdotool", "search", "--onlyvisible", "--name",
                                         f"^{title}$").stdout.split()]

    def close(self):
        for process in (self.wm, self.xvfb):
            if process:
                stop_process(process)


class WaylandDisplay:
    """A private weston compositor on its headless backend, with weston's desktop shell as the
    window manager. Programs under test talk Wayland to it and get no X11 display; the X11
    tools (xdotool, xwininfo, xprop) have nothing to work on, so run() refuses them."""

    platform = "wayland"
    SOCKET = "wayland-e2e"

    def __init__(self, size="1280x1024x24", scale=1):
        width, height = size.split("x")[:2]
        # The compositor's own runtime folder; each program's runtime folder links to its
        # socket (prepare_runtime), since the web process's sandbox binds the socket from there.
        self.runtime = tempfile.mkdtemp(prefix="talvesco-weston-")
        self.socket = os.path.join(self.runtime, self.SOCKET)
        base = {k: v for k, v in os.environ.items()
                if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}
        self._log = open(os.path.join(self.runtime, "weston.log"), "wb")
        # --debug serves weston-debug's scene graph: the only way to see which windows are up.
        # --idle-time=0: the desktop shell locks an idle screen otherwise.
        self.weston = subprocess.Popen(
            ["weston", "--backend=headless-backend.so", f"--socket={self.SOCKET}",
             f"--width={width}", f"--height={height}", f"--scale={scale}", "--no-config",
             "--idle-time=0", "--debug"],
            env=dict(base, XDG_RUNTIME_DIR=self.runtime), stdout=self._log,
            stderr=subprocess.STDOUT)
        self.env = dict(base, WAYLAND_DISPLAY=self.SOCKET, XDG_RUNTIME_DIR=self.runtime)
        # The socket exists before the shell is loaded; a debug query answers once it is.
        try:
            wait_until(lambda: self._answers(), 20, "weston")
        except Failure:
            self.close()
            raise

    def _answers(self):
        if self.weston.poll() is not None:
            raise Failure(f"weston ended ({self.weston.returncode}): {self._weston_log()}")
        return os.path.exists(self.socket) and self.scene_graph().startswith("Weston scene")

    def _weston_log(self):
        self._log.flush()
        with open(os.path.join(self.runtime, "weston.log"), errors="replace") as f:
            return f.read()[-3000:]

    def scene_graph(self):
        """weston's description of its outputs, layers and the views on them."""
        try:
            return subprocess.run(["weston-debug", "scene-graph"], env=self.env,
                                  capture_output=True, text=True, timeout=5).stdout
        except subprocess.TimeoutExpired:
            return ""

    def run(self, *args):
        raise Failure(f"{args[0]} needs X11; a scenario that uses it lists it in X11_TOOLS")

    def prepare_runtime(self, runtime):
        link = os.path.join(runtime, self.SOCKET)
        if not os.path.lexists(link):
            os.symlink(self.socket, link)

    def windows(self, title, pid=None):
        """Surface ids of the shown top-level windows titled `title` (of process `pid`, when
        given), from weston's scene graph."""
        found = []
        for match in re.finditer(r"role xdg_toplevel, PID (\d+), surface ID (\d+), "
                                 r"top-level window '(.*)' of ", self.scene_graph()):
            if match.group(3) == title and (pid is None or int(match.group(1)) == pid):
                found.append(int(match.group(2)))
        return found

    def close(self):
        stop_process(self.weston)
        self._log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def program_environment(display, home):
    """The environment of a program under test: the display, and `home` with the data, cache,
    configuration and runtime folders below it."""
    # The runtime folder is private to the user, as the desktop makes it.
    runtime = os.path.join(home, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    display.prepare_runtime(runtime)
    env = dict(display.env)
    env.update(HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
               XDG_CACHE_HOME=os.path.join(home, "cache"),
               XDG_CONFIG_HOME=os.path.join(home, "config"),
               XDG_RUNTIME_DIR=runtime, NO_AT_BRIDGE="1",
               GDK_BACKEND=display.platform, LIBGL_ALWAYS_SOFTWARE="1")
    return env


class App:
    """The program under test, with its own home and data folders: a new one, or `home` when
    given (which the caller then owns, so that a second run can find the first one's data)."""

    def __init__(self, program, display, extra_env=None, home=None, stdin=None):
        self.owns_home = home is None
        self.home = home or tempfile.mkdtemp(prefix="talvesco-e2e-")
        env = program_environment(display, self.home)
        env.update(extra_env or {})
        self.display = display
        self.stderr_path = os.path.join(self.home, "stderr.txt")
        self._stderr = open(self.stderr_path, "ab")
        self.final_stderr = ""
        self.process = subprocess.Popen([os.path.abspath(program)], env=env, cwd=self.home,
                                        stdin=stdin, stdout=subprocess.DEVNULL,
                                        stderr=self._stderr)

    def stderr(self):
        if self._stderr.closed:
            return self.final_stderr
        self._stderr.flush()
        try:
            with open(self.stderr_path, "r", errors="replace") as f:
                return f.read()
        except FileNotFoundError:  # a scenario removed the home it owns
            return self.final_stderr

    def stderr_lines(self, pattern):
        """The lines of standard error so far that match the regular expression."""
        expression = re.compile(pattern)
        return [line for line in self.stderr().splitlines() if expression.search(line)]

    def wait_stderr(self, pattern, timeout=10, count=1):
        """Waits until at least `count` lines match; returns the matching lines."""
        wait_until(lambda: len(self.stderr_lines(pattern)) >= count, timeout,
                   f"{count} standard-error line(s) matching {pattern!r}")
        return self.stderr_lines(pattern)

    def files(self):
        """Every file under the program's home folder, as paths relative to it."""
        found = []
        for folder, _, names in os.walk(self.home):
            for name in names:
                found.append(os.path.relpath(os.path.join(folder, name), self.home))
        return sorted(found)

    def files_containing(self, needle):
        """Files under the home folder whose bytes contain `needle` (bytes)."""
        hits = []
        for relative in self.files():
            path = os.path.join(self.home, relative)
            try:
                with open(path, "rb") as f:
                    if needle in f.read():
                        hits.append(relative)
            except OSError:
                pass
        return hits

    def wait_exit(self, timeout=20):
        try:
            code = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"the program did not exit within {timeout}s")
        return code

    def window(self, title="TALVESCO", timeout=30):
        def find():
            if self.process.poll() is not None:
                raise Failure(f"the program exited early ({self.process.returncode}): "
                              f"{self.stderr()}")
            out = self.display.windows(title, self.process.pid)
            return out[0] if out else None
        return wait_until(find, timeout, f"a visible window titled {title}")

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(5)
        if not self._stderr.closed:
            # Kept for check_sanitizer_reports: the home and its capture may go now.
            self.final_stderr = self.stderr()
            self._stderr.close()
        if self.owns_home:
            shutil.rmtree(self.home, ignore_errors=True)


def window_geometry(display, window):
    """(x, y, width, height) of the window's client area, from xwininfo."""
    out = display.run("xwininfo", "-id", str(window)).stdout
    values = {}
    for line in out.splitlines():
        line = line.strip()
        for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
            if line.startswith(key + ":"):
                values[key] = int(line.split(":")[1])
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"],
            values["Width"], values["Height"])


def normal_hints(display, window):
    """The WM_NORMAL_HINTS sizes as a dict: 'min' -> (w, h), 'max' -> (w, h) when set."""
    out = display.run("xprop", "-id", str(window), "WM_NORMAL_HINTS").stdout
    hints = {}
    for line in out.splitlines():
        line = line.strip()
        if line.startswith("program specified minimum size:"):
            w, h = line.split(":")[1].strip().split(" by ")
            hints["min"] = (int(w), int(h))
        if line.startswith("program specified maximum size:"):
            w, h = line.split(":")[1].strip().split(" by ")
            hints["max"] = (int(w), int(h))
    return hints


# What a sanitizer of the program (a build with SANITIZE) writes when it finds something.
SANITIZER_REPORT = re.compile(r"ERROR: (Address|Leak|Thread)Sanitizer|runtime error: |"
                              r"SUMMARY: UndefinedBehaviorSanitizer")


def check_sanitizer_reports(app):
    """Ends the program and fails when its standard error held a sanitizer's report (a leak
    report comes only from a program that ended by itself)."""
    app.close()
    found = [line for line in app.final_stderr.splitlines() if SANITIZER_REPORT.search(line)]
    check(not found, "sanitizer report:\n" + app.final_stderr)


def descendants(pid):
    """The ids of the processes below `pid`, nearest first."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, queue = [], [pid]
    while queue:
        for child in children.get(queue.pop(0), []):
            found.append(child)
            queue.append(child)
    return found


def process_name(pid):
    try:
        with open(f"/proc/{pid}/comm") as f:
            return f.read().strip()
    except OSError:
        return ""


def web_processes(app):
    """The program's web content processes (WebKit names them WebKitWebProces[s])."""
    return [pid for pid in descendants(app.process.pid)
            if process_name(pid).startswith("WebKitWebProces")]


def visible_windows(display):
    """Ids of the viewable top-level windows (direct children of the root that take input and
    output and are bigger than one pixel): where a second window of the program would show."""
    out = display.run("xwininfo", "-root", "-children").stdout
    found = []
    for line in out.splitlines():
        match = re.match(r"\s+(0x[0-9a-f]+) ", line)
        if not match:
            continue
        info = display.run("xwininfo", "-id", match.group(1)).stdout
        if ("Map State: IsViewable" in info and "Class: InputOutput" in info and
                not re.search(r"Width: 1\n", info)):
            found.append(int(match.group(1), 16))
    return sorted(found)


def page_point(display, window, inner_height, x, y):
    """Screen position of the page's client point (x, y): the page area fills the bottom of
    the window's client area, below the menu bar."""
    left, top, _, height = window_geometry(display, window)
    return left + int(x), top + (height - int(inner_height)) + int(y)


def click_page(display, window, inner_height, x, y):
    """A real pointer click (XTest) on the page's client point (x, y)."""
    screen_x, screen_y = page_point(display, window, inner_height, x, y)
    display.run("xdotool", "windowactivate", "--sync", str(window))
    result = display.run("xdotool", "mousemove", "--sync", str(screen_x), str(screen_y),
                         "click", "1")
    check(result.returncode == 0, f"xdotool click failed: {result.stderr}")


# Z85 (ZeroMQ RFC 32) alphabet: the invoke key is 20 of these.
Z85_ALPHABET = ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                ".-:+=^!/*?&<>()[]{}@%$#")
Z85_RUN_20 = re.compile("[" + re.escape(Z85_ALPHABET) + "]{20}")


def serve_bridge_calls(server, path, calls, raw_requests=(), next_step=None, headers=()):
    """Serves pages/bridge_calls.html at `path`, running `calls` ((command, payload or None)
    pairs; "print" for window.print()) and then `raw_requests`; the page reports {"calls": ...}
    and then goes to `next_step` (an address, "reload", or a JavaScript expression given as
    {"expression": text})."""
    server.page("/probe.js", "probe.js", content_type="text/javascript")
    server.page("/console_warnings.js", "console_warnings.js", content_type="text/javascript")
    server.page(path, "bridge_calls.html", headers=headers)
    if isinstance(next_step, dict):
        next_text = next_step["expression"]
    else:
        next_text = json.dumps(next_step)
    source = ("window.CALLS = " + json.dumps([[c] if p is None else [c, p] for c, p in calls]) +
              ";\nwindow.RAW_REQUESTS = " + json.dumps(list(raw_requests)) +
              ";\nwindow.NEXT = " + next_text + ";\n")
    server.script("/calls" + ("/index" if path in ("/", "/index.html") else path) + ".js", source)


def heartbeat(server):
    """The page's next heartbeat report, after dropping older reports."""
    server.drain()
    return server.report_with("heartbeat")


def click_until_confirmed(display, server, window, layout, target, timeout=10):
    """Clicks the page element `target` of `layout` and waits until the page's heartbeat says
    the click arrived; returns that heartbeat."""
    x, y = layout["layout"][target]
    click_page(display, window, layout["innerHeight"], x, y)
    beat = heartbeat(server)
    deadline = time.monotonic() + timeout
    while target not in beat["clicked"] and time.monotonic() < deadline:
        beat = heartbeat(server)
    check(target in beat["clicked"], f"the click on '{target}' did not reach the page")
    return beat


def serve_client_page(server, file_name):
    """Serves pages/`file_name` as the start page, with the page client library
    (client/talvesco.js, from the source tree) at /talvesco.js and probe.js."""
    client = os.path.join(HERE, "..", "..", "client", "talvesco.js")
    with open(client, "rb") as f:
        server.route("/talvesco.js", f.read(), "text/javascript; charset=utf-8")
    server.page("/probe.js", "probe.js", content_type="text/javascript")
    server.page("/index.html", file_name)
