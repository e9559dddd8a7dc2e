"""Window events from the window manager: resizing and moving the window (xdotool) reach the
page's listeners of kind Window, WebviewWindow and Any for the window "main", not those of kind
Webview, with sizes and positions in physical pixels as xwininfo reports them; focus and blur.
Run once as is and once with GDK_SCALE=2, where physical and logical pixels differ."""

from event_log import DragSource, EventLog, serve_event_page, target
from harness import check, window_geometry

X11_TOOLS = ("xdotool", "xwininfo")

WINDOW_MANAGER = True
SCREEN = "3000x2000x24"  # the window at scale 2 is 2560 physical pixels wide

RECEIVERS = [target("Window", "main"), target("WebviewWindow", "main"), target("Any")]
NOT_RECEIVER = target("Webview", "main")
NAMES = ["shell://resize", "shell://move"]
LISTEN = [(name, t) for name in NAMES for t in RECEIVERS + [NOT_RECEIVER]] + [
    ("shell://focus", target("Window", "main")), ("shell://blur", target("Window", "main"))]


def listener(name, index):
    return NAMES.index(name) * 4 + index


def frame_origin(display, window):
    """The frame's top-left corner: the client's, less its offset inside the frame."""
    out = display.run("xwininfo", "-id", str(window)).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    return (int(values["Absolute upper-left X"]) - int(values["Relative upper-left X"]),
            int(values["Absolute upper-left Y"]) - int(values["Relative upper-left Y"]))


def check_one_delivery_each(log, name, payload):
    """The last event of `name` came to each receiver with `payload`, and none ever came to
    the web view's listener."""
    log.sync()
    for index in range(len(RECEIVERS)):
        last = log.of(name, listener(name, index))[-1]
        check(last["payload"] == payload,
              f"{name} to {RECEIVERS[index]}: {last}, expected {payload}")
        check(list(last["payload"]) == list(payload),
              f"{name} members in the order {list(last['payload'])}")
    check(log.of(name, listener(name, 3)) == [],
          f"{name} reached a listener of kind Webview: {log.of(name, listener(name, 3))}")


def resize_and_move(t, scale, size, position):
    serve_event_page(t.server, LISTEN)
    app = t.start_app(extra_env={"GDK_SCALE": str(scale)})
    window = app.window("TALVESCO")
    listening = t.server.report_with("listening")
    check(listening["size"]["dpr"] == scale, f"device pixel ratio {listening['size']['dpr']}")
    _, _, width, height = window_geometry(t.display, window)
    check(width == listening["size"]["innerWidth"] * scale,
          f"at scale {scale} the window is {width} pixels wide for a page of "
          f"{listening['size']['innerWidth']}")
    menu_bar = height - listening["size"]["innerHeight"] * scale
    log = EventLog(t.server)

    t.display.run("xdotool", "windowsize", "--sync", str(window), *map(str, size))

    def settled_size(log):
        _, _, w, h = window_geometry(t.display, window)
        wanted = {"width": w, "height": h - menu_bar}
        seen = log.of("shell://resize", listener("shell://resize", 0))
        changed = (w, h) != (width, height)
        return wanted if changed and seen and seen[-1]["payload"] == wanted else None

    wanted = log.wait(settled_size, f"a resize event matching xwininfo at scale {scale}")
    check_one_delivery_each(log, "shell://resize", wanted)
    page = log.sync()["size"]
    check((page["innerWidth"] * scale, page["innerHeight"] * scale) ==
          (wanted["width"], wanted["height"]),
          f"the event says {wanted}, the page is {page} at scale {scale}")

    t.display.run("xdotool", "windowmove", "--sync", str(window), *map(str, position))

    def settled_position(log):
        x, y = frame_origin(t.display, window)
        seen = log.of("shell://move", listener("shell://move", 0))
        return {"x": x, "y": y} if seen and seen[-1]["payload"] == {"x": x, "y": y} else None

    moved = log.wait(settled_position, f"a move event matching the frame at scale {scale}")
    check(moved == {"x": position[0], "y": position[1]},
          f"moved to {moved}, asked for {position} at scale {scale}")
    check_one_delivery_each(log, "shell://move", moved)
    return app, window, log


def focus_and_blur(t, window, log):
    """Another window takes the focus, then the program's window gets it back."""
    other = DragSource(t, ["/"])
    try:
        blurs = len(log.of("shell://blur"))
        t.display.run("xdotool", "windowactivate", "--sync", str(other.window))
        log.wait(lambda log: len(log.of("shell://blur")) > blurs, "a blur event")
        focuses = len(log.of("shell://focus"))
        t.display.run("xdotool", "windowactivate", "--sync", str(window))
        log.wait(lambda log: len(log.of("shell://focus")) > focuses, "a focus event")
        payloads = [e["payload"] for e in log.of("shell://blur") + log.of("shell://focus")]
        check(payloads == [None] * len(payloads), f"focus and blur payloads: {payloads}")
    finally:
        other.close()


def run(t):
    # At scale 2 the toolkit keeps positions in logical pixels: even physical ones come back
    # exactly, odd ones one pixel off, so the scale-2 targets are even.
    for scale, size, position in ((1, (1501, 1001), (301, 203)), (2, (2000, 1402), (300, 200))):
        app, window, log = resize_and_move(t, scale, size, position)
        if scale == 1:
            focus_and_blur(t, window, log)
        app.close()
