"""Shared by the whole-program benchmarks: the end-to-end harness (virtual display, page
server on localhost:3000, the program with a private home), the two programs, and statistics.

Both programs load http://localhost:3000/ (the development shell has no other choice; the
floor defaults to it), so each run serves the page it needs at "/".
"""

import os
import re
import signal
import statistics
import stat
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
PAGES = os.path.join(HERE, "pages")
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))

import harness  # noqa: E402  (the end-to-end harness, reused as it is)

DEFAULT_SHELL = os.path.join(ROOT, "build-dev", "talvesco")
DEFAULT_FLOOR = os.path.join(ROOT, "build-dev", "bench", "floor")


def read_page(name):
    with open(os.path.join(PAGES, name), "rb") as f:
        return f.read()


def check_programs(*programs):
    for program in programs:
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} is missing: build it with "
                     "tools/locked-build.sh talvesco bench_floor")


def drain(server):
    """Drops reports left over from a previous run."""
    while not server.reports.empty():
        server.reports.get_nowait()


def next_report_with(server, keys, timeout):
    """The next report holding one of `keys`; others are dropped."""
    timer = Timer()
    while True:
        left = timeout - timer.seconds()
        if left <= 0:
            raise harness.Failure(f"no page report with one of {keys} within {timeout}s")
        report = server.next_report(left)
        if isinstance(report, dict) and any(key in report for key in keys):
            return report


def proc_status(pid, key):
    """A `kB` field of /proc/<pid>/status (VmHWM, VmRSS) in bytes, or None."""
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(key + ":"):
                    return int(line.split()[1]) * 1024
    except OSError:
        return None
    return None


def rss_mib(pids, field="VmRSS"):
    """Resident memory in MiB of each process of {role: pid} (0 for one that has gone); `field`
    "RssAnon" gives the anonymous part alone (heaps), without the library pages touched."""
    return {role: (proc_status(pid, field) or 0) / 2**20 for role, pid in pids.items()}


def tree_pss_mib(pid):
    """Proportional set size in MiB of the process and all its descendants (the WebKit helpers
    and, when sandboxed, the bwrap processes): shared pages are counted once between them."""
    total = 0
    for member in [pid, *harness.descendants(pid)]:
        try:
            with open(f"/proc/{member}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
                        break
        except OSError:
            pass
    return total / 1024


def _stat_fields(pid):
    with open(f"/proc/{pid}/stat") as f:
        text = f.read()
    # The command name may hold spaces; the fields after it are plain.
    return text[text.rindex(")") + 2:].split()


def roles(pid):
    """The UI process and its WebKit helpers by role: the network process is a child, the web
    process sits below the sandbox's bwrap processes (or is a child when unsandboxed)."""
    found = {"ui": pid}
    for helper in harness.descendants(pid):
        comm = harness.process_name(helper)
        if comm.startswith("WebKitWebProces"):
            found.setdefault("web", helper)
        elif comm.startswith("WebKitNetworkPr"):
            found.setdefault("network", helper)
    return found


def process_cpu(pid):
    """CPU seconds (user + system) of the UI process and its WebKit helpers, by role:
    {"ui": s, "web": s, "network": s}."""
    ticks = os.sysconf("SC_CLK_TCK")
    times = {}
    for role, role_pid in roles(pid).items():
        try:
            fields = _stat_fields(role_pid)
            times[role] = (int(fields[11]) + int(fields[12])) / ticks  # utime + stime
        except (OSError, ValueError, IndexError):
            pass
    return times


class PerfRecord:
    """`perf record` from now until stop(): CPU-clock samples every `period_us` microseconds of
    CPU, so samples x period is CPU time. With `cpu`, everything on that core (the programs
    pinned there); otherwise the given processes, every thread, which costs them much more
    (perf switches its counters at every context switch, and a call makes many)."""

    def __init__(self, pids, path, period_us, cpu=None):
        where = ["-a", "-C", str(cpu)] if cpu is not None else [
            "-p", ",".join(str(p) for p in pids)]
        self.process = subprocess.Popen(
            ["perf", "record", "-q", "-e", "cpu-clock", "-c", str(period_us * 1000), *where,
             "-o", path],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.2)  # perf attaches before the measured calls go on

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        try:
            self.process.wait(30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def helper_start_offsets(pid):
    """When the WebKit helpers started, in seconds after the UI process (clock-tick
    resolution, 10 ms): {"web": s, "network": s}."""
    ticks = os.sysconf("SC_CLK_TCK")
    starts = {}
    for role, role_pid in roles(pid).items():
        try:
            starts[role] = int(_stat_fields(role_pid)[19]) / ticks  # starttime
        except (OSError, ValueError, IndexError):
            pass
    return {role: t - starts["ui"] for role, t in starts.items() if role != "ui" and "ui" in starts}


def end(app, grace=0.0):
    """Ends a run: SIGTERM first when the program must get to write something (callgrind
    writes its profile on the way out), then the harness's own close (kill, remove home)."""
    if grace > 0 and app.process.poll() is None:
        app.process.send_signal(signal.SIGTERM)
        try:
            app.process.wait(grace)
        except subprocess.TimeoutExpired:
            pass
    app.close()


class Wrapper:
    """An executable script that runs a program under a command prefix (e.g. valgrind):
    harness.App starts a program by path with no arguments, so the prefix goes in here."""

    def __init__(self, prefix, program):
        fd, self.path = tempfile.mkstemp(prefix="talvesco-bench-", suffix=".sh")
        quoted = " ".join("'" + part.replace("'", "'\\''") + "'"
                          for part in [*prefix, os.path.abspath(program)])
        os.write(fd, f"#!/bin/sh\nexec {quoted}\n".encode())
        os.close(fd)
        os.chmod(self.path, stat.S_IRWXU)

    def remove(self):
        os.unlink(self.path)


def median(values):
    return statistics.median(values) if values else float("nan")


def callgrind_total(path):
    """Total instructions (Ir) of a callgrind profile."""
    with open(path) as f:
        for line in f:
            match = re.match(r"(?:summary|totals):\s+(\d+)", line)
            if match:
                return int(match.group(1))
    raise harness.Failure(f"no totals in {path}")


class Timer:
    def __init__(self):
        self.start = time.monotonic()

    def seconds(self):
        return time.monotonic() - self.start


def table(headers, rows):
    """A plain text table, columns right-aligned except the first."""
    cells = [headers] + [[str(c) for c in row] for row in rows]
    widths = [max(len(row[i]) for row in cells) for i in range(len(headers))]
    lines = []
    for n, row in enumerate(cells):
        lines.append("  ".join(c.ljust(widths[i]) if i == 0 else c.rjust(widths[i])
                               for i, c in enumerate(row)))
        if n == 0:
            lines.append("  ".join("-" * w for w in widths))
    return "\n".join(lines)
