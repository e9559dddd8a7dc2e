"""Every window and web view query the page may call answers what X11 reports: sizes and
positions of the window and its content area, the display, the pointer, the title and the
states. Run once plainly and once with GDK_SCALE=2, where physical pixels are twice the
logical ones."""

import re
import subprocess

from harness import check

X11_TOOLS = ("xdotool", "xwininfo", "xprop", "xdpyinfo")

SCREEN = "2800x2000x24"
POINTER = (301, 303)


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "window_queries.html")
    for scale in (1, 2):
        _check_run(t, scale)


def _check_run(t, scale):
    t.server.drain()
    # Xvfb puts the pointer back in the middle of the screen when the client that moved it
    # disconnects: this xdotool stays connected until the page has asked.
    pointer = subprocess.Popen(["xdotool", "mousemove", str(POINTER[0]), str(POINTER[1]),
                                "sleep", "60"], env=t.display.env)
    try:
        app = t.start_app(extra_env={"GDK_SCALE": str(scale)} if scale != 1 else None)
        window = app.window("TALVESCO")
        report = t.server.report_with("queries")
    finally:
        pointer.kill()
        pointer.wait()
    answers = {}
    for name, settled in report["queries"].items():
        check(settled["state"] == "resolved", f"scale {scale}: {name} {settled}")
        answers[name] = settled["value"]

    def expect(name, wanted):
        check(answers[name] == wanted, f"scale {scale}: {name} answered {answers[name]!r}, "
                                       f"X11 says {wanted!r}")

    x, y, width, height = _geometry(t, window)
    ratio = report["devicePixelRatio"]
    check(ratio == scale, f"devicePixelRatio {ratio} with GDK_SCALE={scale}")
    page_width = report["innerWidth"] * ratio
    page_height = report["innerHeight"] * ratio
    check(page_width == width, f"scale {scale}: page width {page_width}, window {width}")

    # No window manager: the frame is the window itself; the content area is the page, below
    # the menu bar.
    expect("window|outer_position", {"x": x, "y": y})
    expect("window|outer_size", {"width": width, "height": height})
    expect("window|inner_position", {"x": x, "y": y + height - page_height})
    expect("window|inner_size", {"width": page_width, "height": page_height})
    expect("webview|webview_position", {"x": 0, "y": 0})
    expect("webview|webview_size", {"width": page_width, "height": page_height})
    expect("window|scale_factor", scale)

    screen_width, screen_height = _screen(t)
    monitor = answers["window|current_monitor"]
    check(list(monitor) == ["name", "size", "position", "workArea", "scaleFactor"],
          f"monitor keys {list(monitor)}")
    check(monitor["name"] is None or (isinstance(monitor["name"], str) and monitor["name"]),
          f"monitor name {monitor['name']!r}")
    screen = {"name": monitor["name"], "size": {"width": screen_width, "height": screen_height},
              "position": {"x": 0, "y": 0},
              "workArea": {"position": {"x": 0, "y": 0},
                           "size": {"width": screen_width, "height": screen_height}},
              "scaleFactor": scale}
    expect("window|current_monitor", screen)
    expect("window|primary_monitor", screen)
    expect("window|available_monitors", [screen])
    expect('window|monitor_from_point {"x":10,"y":10}', screen)
    expect('window|monitor_from_point {"x":-50,"y":-50}', None)
    expect("window|cursor_position", {"x": POINTER[0], "y": POINTER[1]})

    expect("window|title", t.display.run("xdotool", "getwindowname", str(window)).stdout.strip())
    expect("window|theme", "light")  # no settings daemon on the display: GTK's default
    expect("window|get_all_windows", ["main"])
    expect("webview|get_all_webviews", [{"window_label": "main", "label": "main"}])

    info = t.display.run("xwininfo", "-id", str(window)).stdout
    net_state = t.display.run("xprop", "-id", str(window), "_NET_WM_STATE").stdout
    motif = t.display.run("xprop", "-id", str(window), "_MOTIF_WM_HINTS").stdout
    hints = t.display.run("xprop", "-id", str(window), "WM_NORMAL_HINTS").stdout
    focus = t.display.run("xdotool", "getwindowfocus").stdout.strip()
    expect("window|is_visible", "Map State: IsViewable" in info)
    expect("window|is_minimized", "Map State: IsViewable" not in info)
    expect("window|is_fullscreen", "_NET_WM_STATE_FULLSCREEN" in net_state)
    expect("window|is_maximized", "_NET_WM_STATE_MAXIMIZED" in net_state)
    expect("window|is_always_on_top", "_NET_WM_STATE_ABOVE" in net_state)
    expect("window|is_focused", focus == str(window))
    decorated, functions = _motif(motif)
    expect("window|is_decorated", decorated)
    expect("window|is_minimizable", "minimize" in functions)
    expect("window|is_maximizable", "maximize" in functions)
    expect("window|is_closable", "close" in functions)
    minimum = re.search(r"minimum size: (\d+) by (\d+)", hints)
    maximum = re.search(r"maximum size: (\d+) by (\d+)", hints)
    expect("window|is_resizable", not (minimum and maximum and
                                       minimum.groups() == maximum.groups()))
    expect("window|is_enabled", True)

    print(f"scale {scale}: window {width}x{height} at {x},{y}; "
          f"inner {answers['window|inner_size']}; cursor {answers['window|cursor_position']}")
    t.key(window, "ctrl+q")
    check(app.wait_exit() == 0, "Ctrl+Q did not end the program with 0")


def _geometry(t, window):
    out = t.display.run("xwininfo", "-id", str(window)).stdout
    values = {}
    for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height"):
        values[key] = int(re.search(key + r":\s+(-?\d+)", out).group(1))
    return (values["Absolute upper-left X"], values["Absolute upper-left Y"], values["Width"],
            values["Height"])


MOTIF_FUNCTIONS = {2: "resize", 4: "move", 8: "minimize", 16: "maximize", 32: "close"}


def _motif(xprop_output):
    """(decorated, allowed functions) from _MOTIF_WM_HINTS: flags, functions, decorations...
    Bit 1 of the flags makes the functions count, bit 2 the decorations; function bit 1
    ("all") turns the other bits into exclusions."""
    everything = set(MOTIF_FUNCTIONS.values())
    match = re.search(r"=\s*(.*)", xprop_output)
    if not match or "not found" in xprop_output:
        return True, everything
    flags, function_bits, decorations = [int(v, 16) for v in match.group(1).split(",")[:3]]
    decorated = not (flags & 2) or decorations != 0
    if not flags & 1:
        return decorated, everything
    named = {name for bit, name in MOTIF_FUNCTIONS.items() if function_bits & bit}
    return decorated, (everything - named) if function_bits & 1 else named


def _screen(t):
    out = t.display.run("xdpyinfo").stdout
    match = re.search(r"dimensions:\s+(\d+)x(\d+) pixels", out)
    return int(match.group(1)), int(match.group(2))
