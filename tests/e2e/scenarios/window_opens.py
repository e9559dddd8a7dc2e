"""The program opens one window titled TALVESCO, centred, with a 1280x800 page area below the
menu bar, a minimum size hint of 900x600 for that area and no maximum; Ctrl+Q ends it with 0."""

from harness import check, normal_hints, window_geometry

X11_TOOLS = ("xdotool", "xwininfo", "xprop")

SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "basic.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    loaded = t.server.report_with("loaded")
    check(loaded["href"] == "http://localhost:3000/", f"loaded {loaded['href']}")
    check((loaded["innerWidth"], loaded["innerHeight"]) == (1280, 800),
          f"page area {loaded['innerWidth']}x{loaded['innerHeight']}, expected 1280x800")

    x, y, width, height = window_geometry(t.display, window)
    menu_bar = height - 800
    check(width == 1280, f"window width {width}")
    check(menu_bar > 0, f"no room for the menu bar above the page (height {height})")
    check(abs(x - (SCREEN_WIDTH - width) // 2) <= 1 and abs(y - (SCREEN_HEIGHT - height) // 2) <= 1,
          f"window at {x},{y} is not centred for {width}x{height}")

    hints = normal_hints(t.display, window)
    check(hints.get("min") == (900, 600 + menu_bar),
          f"minimum size hint {hints.get('min')}, expected (900, {600 + menu_bar})")
    check("max" not in hints, f"unexpected maximum size hint {hints.get('max')}")

    t.key(window, "ctrl+q")
    code = app.wait_exit()
    check(code == 0, f"exit code {code} after Ctrl+Q")
