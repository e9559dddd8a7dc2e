"""Runs one attack by a page on the program and measures what it cost: the steps of
pages/attack_steps.js on the page's side, the UI process's resident memory (at the start, its
peak, and after the attack) and the page's probe figures. Every check of a run is collected and
reported together, with the figures, so that one failing run shows all that went wrong."""

import json
import os
import time

from harness import Failure, check
from memory_watch import MIB, RssWatch

# The longest a probe call from the page may wait for its answer, at any time of an attack,
# beyond the time the page's own thread was busy during that wait (the attack's own code, when
# the page can neither send the probe nor take its answer). On fewer than four cores the page's
# web process and WebKit's network process, pushing the attack, take the cores from the UI
# process, so an answer also waits for a core (seen on two cores: 1015 ms while 10000 images
# were made); there the limit is doubled.
PROBE_LIMIT_MS = 1000 if len(os.sched_getaffinity(0)) >= 4 else 2000
# Beyond this the UI process is killed: an attack that works must not take the memory of the
# machine the tests share (it has 24 GB; some attacks took a bare UI process past 4 GB).
UI_CEILING_KIB = 3 * 1024 * MIB
# How long a page's attack may take (its own deadlines are shorter).
ATTACK_SECONDS = 50
# How long the memory may take to come back once the attack is over.
RETURN_SECONDS = 10
# The sanitizer lanes set these for the program (Makefile: test-asan, test-tsan).
SANITIZED = any(os.environ.get(name) for name in ("ASAN_OPTIONS", "TSAN_OPTIONS"))


class AttackRun:
    """Starts the program on an attack page (pages/attack_page.html) that runs pages/`script`
    with window.ATTACK_SETTINGS = `settings`, lets it attack and measures it. With `frame`, a
    (path, script) pair, the page instead loads that path from http://127.0.0.1:3000 (another
    origin) in a frame, which runs the script, and waits for its attack.toParent value.
    `peak_bound_kib` is how far above its start the UI memory may go during the attack,
    `after_bound_kib` how far above its start it may stay after it."""

    def __init__(self, t, script, peak_bound_kib, after_bound_kib, frame=None, settings=None):
        self.t = t
        self.problems = []
        self.probe = None
        self.after_kib = None
        self.attack_seconds = 0
        self._serve(script, frame, settings)
        self.app = t.start_app()
        self.app.window("TALVESCO")
        self.watch = RssWatch(self.app.process.pid, UI_CEILING_KIB)
        self._attack(after_bound_kib)
        print(self.figures())
        self._check_common(peak_bound_kib, after_bound_kib)

    def _serve(self, script, frame, settings):
        server = self.t.server
        server.page("/probe.js", "probe.js", content_type="text/javascript")
        server.page("/attack_steps.js", "attack_steps.js", content_type="text/javascript")
        server.script("/attack_settings.js",
                      "window.ATTACK_SETTINGS = " + json.dumps(settings or {}) + ";\n")
        server.page("/index.html", "attack_page.html")
        if frame:
            path, frame_script = frame
            server.page(path, "attack_page.html")
            server.page("/attacks" + path + ".js", frame_script, content_type="text/javascript")
            server.script("/attacks/index.js",
                          "attack.steps(() => attack.inFrame('http://127.0.0.1:3000" + path +
                          "', 40000))\n")
        else:
            server.page("/attacks/index.js", script, content_type="text/javascript")
        # A run before this one in the same scenario left its steps served.
        for path in ("/go", "/finish"):
            server.routes.pop(path, None)
        server.drain()

    def _attack(self, after_bound_kib):
        """The page's steps: its start, the attack, the memory coming back, its end."""
        self.document = self._report("ready", 30)["ready"]["documentId"]
        self.start_kib = self.watch.mark()
        began = time.monotonic()
        self.t.server.route("/go", "go", "text/plain")
        self.attacked = self._report("attacked", ATTACK_SECONDS)["attacked"]
        self.attack_seconds = time.monotonic() - began
        self.after_kib = self.watch.wait_at_most(self.start_kib + after_bound_kib, RETURN_SECONDS)
        self.peak_kib = self.watch.peak()
        self.t.server.route("/finish", "finish", "text/plain")
        self.done = self._report("done", 20)["done"]
        self.probe = self.done["probe"]

    def _check_common(self, peak_bound_kib, after_bound_kib):
        if SANITIZED:
            # The attack still runs, and a sanitizer report fails the scenario; its figures
            # are the sanitizer's (a quarantine that keeps freed memory, calls several times
            # slower), so only the page's own end is checked.
            print("a sanitizer build: memory and answer-time bounds not checked")
        else:
            self._check_bounds(peak_bound_kib, after_bound_kib)
        self.expect(self.done["last"] == {"state": "resolved", "value": "TALVESCO"},
                    f"the page's call after the attack gave {self.done['last']}")
        self.expect(self.done["documentId"] == self.document,
                    "the page that reported at the end is not the one that started (reloaded)")

    def _check_bounds(self, peak_bound_kib, after_bound_kib):
        self.expect(self.peak_kib - self.start_kib <= peak_bound_kib,
                    f"UI memory rose {self._mib(self.peak_kib - self.start_kib)} above its start, "
                    f"more than the bound of {self._mib(peak_bound_kib)}")
        self.expect(self.after_kib - self.start_kib <= after_bound_kib,
                    f"UI memory stayed {self._mib(self.after_kib - self.start_kib)} above its "
                    f"start {RETURN_SECONDS}s after the attack, more than the bound of "
                    f"{self._mib(after_bound_kib)}")
        self.expect(self.probe["longestShellMs"] <= PROBE_LIMIT_MS,
                    f"a probe call waited {self.probe['longestShellMs']} ms for its answer "
                    f"beyond the time the page's own thread was busy meanwhile (in all "
                    f"{self.probe['longestMs']} ms; the page's longest stall "
                    f"{self.probe['pageStallMs']} ms), more than the limit of "
                    f"{PROBE_LIMIT_MS} ms")

    @staticmethod
    def _mib(kib):
        return f"{kib / MIB:.0f} MiB"

    def figures(self):
        probe = self.probe or {}
        return (f"figures: UI memory start {self._mib(self.start_kib)}, peak "
                f"{self._mib(self.peak_kib)}, after {self._mib(self.after_kib or 0)}; attack "
                f"{self.attack_seconds:.1f} s; probe longest {probe.get('longestMs')} ms "
                f"({probe.get('longestShellMs')} ms beyond the page's own stalls) of "
                f"{probe.get('sent')} sent, refused {probe.get('refused')}; page thread busy up "
                f"to {probe.get('pageStallMs')} ms")

    def _report(self, key, timeout):
        """The page's next report with `key`; fails early, with the figures so far, when the
        program dies meanwhile."""
        deadline = time.monotonic() + timeout
        while True:
            if self.app.process.poll() is not None:
                killed = self.watch.killed_at_kib
                raise Failure(
                    f"the program died (exit {self.app.process.returncode}) waiting for the "
                    f"page's {key!r} report" +
                    (f": killed at {self._mib(killed)}, past the ceiling" if killed else "") +
                    f"; peak {self._mib(self.watch.peak() or 0)}")
            try:
                return self.t.server.report_with(key, min(1, deadline - time.monotonic()))
            except Failure:
                if time.monotonic() >= deadline:
                    raise Failure(f"no {key!r} report within {timeout}s; UI memory peak "
                                  f"{self._mib(self.watch.peak() or 0)}, now "
                                  f"{self._mib(self.watch.latest() or 0)}")

    def expect(self, condition, message):
        if not condition:
            self.problems.append(message)

    def finish(self):
        """Fails with every problem found, when there were any; the program must be alive."""
        self.expect(self.app.process.poll() is None,
                    f"the program exited ({self.app.process.returncode})")
        self.close()
        check(not self.problems, "\n  ".join([self.figures()] + self.problems))

    def close(self):
        self.watch.stop()
        self.app.close()


def run_rounds(t, rounds, one_round):
    """Calls `one_round(round)` for each of `rounds` (each round's first item names it), each
    starting a program of its own; fails at the end with what every round found."""
    problems = []
    for entry in rounds:
        try:
            one_round(entry)
        except Failure as failure:
            problems.append(f"{entry[0]}: {failure}")
        for app in t.apps:
            app.close()
    check(not problems, "\n".join(problems))
