"""Scenarios that listen for shell events: serves pages/events_report.html with a list of
(event name, target) to listen for, and keeps the events that the page reports."""

import json
import queue
import subprocess
import threading
import time

from harness import Failure, stop_process, wait_until, window_geometry


def wait_reading(ready, read, timeout, what):
    """Calls read(seconds left) until ready() gives a true value, and returns that value. `read`
    may end without reading by raising queue.Empty or Failure."""
    deadline = time.monotonic() + timeout
    while True:
        value = ready()
        if value:
            return value
        left = deadline - time.monotonic()
        if left <= 0:
            raise Failure(f"timed out after {timeout}s waiting for {what}")
        try:
            read(left)
        except (queue.Empty, Failure):
            pass


def target(kind, label=None):
    return {"kind": kind} if label is None else {"kind": kind, "label": label}


def serve_event_page(server, listen):
    """The page at / listens for each (name, target) of `listen`, in order."""
    server.page("/probe.js", "probe.js", content_type="text/javascript")
    server.page("/events.js", "events.js", content_type="text/javascript")
    server.page("/index.html", "events_report.html")
    server.script("/listen.js", "window.LISTEN = " + json.dumps([[n, t] for n, t in listen]) + ";")


class EventLog:
    """The events the page reported ({listener, name, payload, id}), in arrival order, and its
    latest heartbeat."""

    def __init__(self, server):
        self.server = server
        self.events = []
        self.heartbeat = None

    def _take(self, report):
        if isinstance(report, dict):
            if "event" in report:
                self.events.append(report["event"])
            if "heartbeat" in report:
                self.heartbeat = report

    def wait(self, predicate, what, timeout=20):
        """Reads reports until predicate(self) holds; returns its value."""
        try:
            return wait_reading(lambda: predicate(self),
                                lambda left: self._take(self.server.next_report(left)),
                                timeout, what)
        except Failure as failure:
            raise Failure(f"{failure}; events so far: {self.events[-10:]}") from None

    def of(self, name, listener=None):
        return [e for e in self.events
                if e["name"] == name and (listener is None or e["listener"] == listener)]

    def next_heartbeat(self, timeout=10):
        """A heartbeat sent after this call."""
        self.heartbeat = None
        return self.wait(lambda log: log.heartbeat, "a heartbeat of the page", timeout)

    def sync(self, timeout=10):
        """Waits until every event that the page reported before a new heartbeat is here, so
        that an event missing now was never delivered. Returns that heartbeat."""
        beat = self.next_heartbeat(timeout)
        self.wait(lambda log: len(log.events) >= beat["sent"],
                  f"the {beat['sent']} events the page reported", timeout)
        return beat


class DragSource:
    """The drag-source helper (tools/drag_source.c): a small window titled "drag source" that
    offers `paths` as a file drag. Also a second window to give the focus to."""

    def __init__(self, t, paths):
        self.display = t.display
        self.process = subprocess.Popen([t.drag_source_tool] + list(paths), env=t.display.env,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                        text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.wait_line("ready")
        self.window = int(wait_until(
            lambda: (t.display.run("xdotool", "search", "--onlyvisible", "--name",
                                   "^drag source$").stdout.split() or [None])[0],
            10, "the drag source's window"))

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.strip())

    def wait_line(self, text, timeout=10):
        seen = []
        wait_reading(lambda: text in seen, lambda left: seen.append(self.lines.get(timeout=left)),
                     timeout, f"the drag source to say {text!r}")

    def centre(self):
        x, y, width, height = window_geometry(self.display, self.window)
        return x + width // 2, y + height // 2

    def close(self):
        stop_process(self.process)
