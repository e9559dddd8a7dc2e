"""With a window manager, the window cannot be made smaller than a 900x600 page area."""

from harness import check, wait_until, window_geometry

X11_TOOLS = ("xdotool", "xwininfo", "xprop", "send_wm_delete")

WINDOW_MANAGER = True
# Wider than the window with its frame, so the window manager has no reason to shrink it.
SCREEN = "1920x1200x24"


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "basic.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("loaded")
    _, _, _, height = window_geometry(t.display, window)
    menu_bar = height - 800

    t.display.run("xdotool", "windowsize", "--sync", str(window), "400", "300")
    width, height = wait_until(
        lambda: (lambda g: (g[2], g[3]) if g[2] != 1280 else None)(
            window_geometry(t.display, window)), 10, "the resize to settle")
    check((width, height) == (900, 600 + menu_bar),
          f"resized to {width}x{height}, expected the minimum 900x{600 + menu_bar}")

    t.display.run("xdotool", "windowsize", "--sync", str(window), "1500", "1000")
    width, height = wait_until(
        lambda: (lambda g: (g[2], g[3]) if g[2] != 900 else None)(
            window_geometry(t.display, window)), 10, "the resize to settle")
    check(width >= 1280, f"could not grow past the creation size: {width}x{height}")

    t.send_close(window)
    check(app.wait_exit() == 0, "closing the window did not end the program with 0")
