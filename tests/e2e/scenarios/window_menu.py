"""The Window menu lists the open windows below its own items: its last entry is the main
window (not Close Window), and choosing it brings the window to the front, above a window that
covered it."""

import re
import subprocess

from harness import check, wait_until, window_geometry

X11_TOOLS = ("xdotool", "xwininfo")


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "basic.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("loaded")

    # Another client's window over the middle of the main one (without a window manager the
    # newest window is on top, and clicks raise nothing).
    x, y, width, height = window_geometry(t.display, window)
    cover = subprocess.Popen(["xmessage", "-geometry", f"400x300+{x + width // 3}+{y + height // 3}",
                              "cover"], env=t.display.env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    try:
        cover_window = int(wait_until(
            lambda: (t.display.run("xdotool", "search", "--onlyvisible", "--class", "Xmessage")
                     .stdout.split() or [None])[0], 10, "the covering window"))
        check(_above(t, cover_window, window), "the covering window is not above the main one")

        # Open the application menu (the first of the bar), go left to Window (the last: the
        # empty Help menu is not in the bar), and choose its last entry.
        t.display.run("xdotool", "mousemove", "--window", str(window), "30", "10", "click", "1")
        wait_until(lambda: _popups(t) > 0, 10, "the open menu")
        t.display.run("xdotool", "key", "--delay", "150", "Left", "Up", "Return")

        wait_until(lambda: _above(t, window, cover_window), 10,
                   "the main window above the covering one")
        check(app.process.poll() is None, "the program ended: the last entry closed the window")
    finally:
        cover.kill()
        cover.wait()

    t.key(window, "ctrl+q")
    check(app.wait_exit() == 0, "Ctrl+Q did not end the program with 0")


def _stacking(t):
    """Top-level window ids in the order xwininfo lists the root's children."""
    out = t.display.run("xwininfo", "-root", "-children").stdout
    return [int(m.group(1), 16) for m in re.finditer(r"^\s+(0x[0-9a-f]+) ", out, re.M)]


def _above(t, upper, lower):
    # xwininfo lists the root's children from the top of the stack down.
    order = _stacking(t)
    return upper in order and lower in order and order.index(upper) < order.index(lower)


def _popups(t):
    """Viewable override-redirect windows: open menus."""
    count = 0
    for window in _stacking(t):
        attributes = t.display.run("xwininfo", "-id", hex(window)).stdout
        if "Override Redirect State: yes" in attributes and "IsViewable" in attributes:
            count += 1
    return count
