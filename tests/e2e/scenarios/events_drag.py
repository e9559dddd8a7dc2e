"""A real file drag from another program (tools/drag_source.c) onto the web view: drag-enter,
drag-over and drag-drop reach the page's listeners of kind Webview, WebviewWindow and Any for
the web view "main", not those of kind Window, with the files' absolute paths and the pointer in
physical pixels; a drag that goes back out gives drag-leave; the page never navigates. Run once
as is and once with GDK_SCALE=2."""

import os
import shutil
import tempfile
import time

from event_log import DragSource, EventLog, serve_event_page, target
from harness import Failure, check, window_geometry

X11_TOOLS = ("xdotool", "xwininfo", "drag_source")

SCREEN = "3000x2000x24"

NAMES = ["shell://drag-enter", "shell://drag-over", "shell://drag-drop", "shell://drag-leave"]
TARGETS = [target("Webview", "main"), target("WebviewWindow", "main"), target("Any"),
           target("Window", "main")]
LISTEN = [(name, t) for name in NAMES for t in TARGETS]
RECEIVERS = range(3)
NOT_RECEIVER = 3


def listener(name, index):
    return NAMES.index(name) * len(TARGETS) + index


def pointer_path(display, start, end, steps=10):
    """Moves the pointer from `start` to `end` in small steps, waiting for each."""
    for step in range(1, steps + 1):
        x = start[0] + (end[0] - start[0]) * step // steps
        y = start[1] + (end[1] - start[1]) * step // steps
        display.run("xdotool", "mousemove", "--sync", str(x), str(y))


class Drag:
    """The pointer pressed on the drag source and moved by steps until released."""

    def __init__(self, display, source):
        self.display = display
        self.source = source
        self.position = source.centre()
        display.run("xdotool", "mousemove", "--sync", *map(str, self.position))
        display.run("xdotool", "mousedown", "1")

    def move(self, point):
        pointer_path(self.display, self.position, point)
        self.position = point

    def nudge(self):
        """One pixel away and back. An XDND source sends its next position only once the target
        has answered the last one, and a source may drop the moves made in between: on a busy
        machine the drag can rest where the target never heard of it (seen on two cores: no
        drag-over at the release point within 20 s). A user's hand keeps moving; the test
        moves again."""
        x, y = self.position
        self.display.run("xdotool", "mousemove", "--sync", str(x + 1), str(y))
        self.display.run("xdotool", "mousemove", "--sync", str(x), str(y))

    def settle(self, log, predicate, what, timeout=20):
        """Waits for the page to hear the drag where it rests, nudging it now and then."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                left = deadline - time.monotonic()
                return log.wait(predicate, what, timeout=min(2, max(0.1, left)))
            except Failure as failure:
                if time.monotonic() >= deadline:
                    raise Failure(f"{failure} (nudging the drag for {timeout}s)") from None
            self.nudge()

    def release(self):
        self.display.run("xdotool", "mouseup", "1")
        self.source.wait_line("drag-end")


def check_receivers(log, name, check_payload):
    for index in RECEIVERS:
        seen = log.of(name, listener(name, index))
        check(seen, f"{name} did not reach the listener {TARGETS[index]}")
        check_payload(seen[-1]["payload"])
    check(log.of(name, listener(name, NOT_RECEIVER)) == [],
          f"{name} reached a listener of kind Window: {log.of(name, listener(name, 3))}")


def drops(t, scale, folder):
    paths = [os.path.join(folder, "a b.txt"), os.path.join(folder, "\u00e9t\u00e9.txt")]
    for path in paths:
        with open(path, "w") as f:
            f.write("dropped\n")
    serve_event_page(t.server, LISTEN)
    app = t.start_app(extra_env={"GDK_SCALE": str(scale)})
    window = app.window("TALVESCO")
    listening = t.server.report_with("listening")
    source = DragSource(t, paths)
    try:
        left, top, width, height = window_geometry(t.display, window)
        page_top = top + height - listening["size"]["innerHeight"] * scale
        release = (left + width // 2, page_top + (top + height - page_top) // 2)
        log = EventLog(t.server)

        # Each stage waits for the page to hear of the one before: a drag-over comes only once
        # the paths have arrived, which a quick drag may not wait for.
        drag = Drag(t.display, source)
        drag.move((release[0] - 40, release[1] - 20))
        entering = listener("shell://drag-enter", 0)
        drag.settle(log, lambda log: log.of("shell://drag-enter", entering),
                    f"the drag entering at scale {scale}")
        drag.move(release)

        # The drop is where the toolkit last saw the drag, so the release waits for the page to
        # hear of the drag at the release point, not at a point on the way there.
        def over_release_point(log):
            seen = log.of("shell://drag-over", listener("shell://drag-over", 0))
            if not seen:
                return False
            position = seen[-1]["payload"]["position"]
            return (abs(position["x"] - (release[0] - left)) < scale and
                    abs(position["y"] - (release[1] - page_top)) < scale)
        drag.settle(log, over_release_point,
                    f"the drag moving over the release point at scale {scale}")
        drag.release()
        log.wait(lambda log: log.of("shell://drag-drop", listener("shell://drag-drop", 0)),
                 f"the drop at scale {scale}")
        beat = log.sync()

        def with_paths(payload):
            check(list(payload) == ["paths", "position"], f"members {list(payload)}")
            check(payload["paths"] == paths, f"paths {payload['paths']}, expected {paths}")

        def over(payload):
            check(list(payload) == ["position"], f"drag-over members {list(payload)}")

        def dropped_at(payload):
            with_paths(payload)
            x, y = payload["position"]["x"], payload["position"]["y"]
            expected = (release[0] - left, release[1] - page_top)
            # The toolkit reports logical pixels: at scale 2 an odd physical point is one off.
            check(abs(x - expected[0]) < scale and abs(y - expected[1]) < scale,
                  f"dropped at {payload['position']}, released at {expected} at scale {scale}")

        check_receivers(log, "shell://drag-enter", with_paths)
        check_receivers(log, "shell://drag-over", over)
        check_receivers(log, "shell://drag-drop", dropped_at)
        check(log.of("shell://drag-leave") == [],
              f"a drop also left: {log.of('shell://drag-leave')}")
        check((beat["documentId"], beat["href"]) ==
              (listening["documentId"], listening["href"]), f"the page navigated: {beat}")

        # In, and back out to the source before letting go.
        entered = len(log.of("shell://drag-enter", listener("shell://drag-enter", 0)))
        drag = Drag(t.display, source)
        drag.move(release)
        drag.settle(log, lambda log: len(log.of("shell://drag-enter",
                                                listener("shell://drag-enter", 0))) > entered,
                    f"the second drag entering at scale {scale}")
        drag.move(source.centre())
        drag.release()
        log.wait(lambda log: log.of("shell://drag-leave", listener("shell://drag-leave", 0)),
                 f"the drag leaving at scale {scale}")
        log.sync()
        check_receivers(log, "shell://drag-leave", lambda payload: check(payload is None, payload))
        check(len(log.of("shell://drag-drop", listener("shell://drag-drop", 0))) == 1,
              "the drag that went back out dropped")
        beat = log.sync()
        check(beat["documentId"] == listening["documentId"], f"the page navigated: {beat}")
    finally:
        source.close()
    app.close()


def run(t):
    folder = tempfile.mkdtemp(prefix="talvesco-drag-")
    try:
        for scale in (1, 2):
            drops(t, scale, folder)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
