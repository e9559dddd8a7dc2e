"""The resident memory of a process under test, sampled on a thread of its own."""

import os
import signal
import threading
import time

MIB = 1024  # KiB per MiB


def rss_kib(pid):
    """The resident memory (VmRSS) of process `pid` in KiB, or None once it is gone."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


class RssWatch:
    """Samples the resident memory of `pid` every `period` seconds: the latest value and the
    peak since the last mark. A process that passes `ceiling_kib` is killed, so that an attack
    that works cannot take the memory of the machine the tests share."""

    def __init__(self, pid, ceiling_kib, period=0.02):
        self.pid = pid
        self.ceiling_kib = ceiling_kib
        self.period = period
        self.killed_at_kib = None
        self._lock = threading.Lock()
        self._latest = rss_kib(pid)
        self._peak = self._latest
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._sample, daemon=True)
        self._thread.start()

    def _sample(self):
        while not self._stop.wait(self.period):
            value = rss_kib(self.pid)
            if value is None:
                return
            with self._lock:
                self._latest = value
                self._peak = max(self._peak or 0, value)
            if value > self.ceiling_kib and self.killed_at_kib is None:
                self.killed_at_kib = value
                os.kill(self.pid, signal.SIGKILL)
                return

    def latest(self):
        with self._lock:
            return self._latest

    def mark(self):
        """Starts a new peak from the current value; returns that value."""
        with self._lock:
            self._peak = self._latest
            return self._latest

    def peak(self):
        with self._lock:
            return self._peak

    def wait_at_most(self, kib, timeout):
        """Waits up to `timeout` seconds for the memory to be at most `kib`; returns the last
        value seen."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.latest()
            if value is None or value <= kib or time.monotonic() >= deadline:
                return value
            time.sleep(self.period)

    def stop(self):
        self._stop.set()
        self._thread.join(2)
