"""A window that is not closable stays open when Ctrl+W reaches the menu's Close Window (the page
goes on seeing keys afterwards); Ctrl+Q still quits."""

from harness import check

# Keys come from xdotool, which needs X11.
X11_TOOLS = ("xdotool",)

WINDOW_MANAGER = True


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "keys_first.html")
    app = t.start_app(program=t.tool("not_closable_program"))
    window = app.window("TALVESCO")
    t.server.report_with("loaded")

    t.key(window, "ctrl+w")
    t.key(window, "k")
    # Keys come in order: had Ctrl+W closed the window, the page would not see the next one.
    seen = [t.server.report_with("keydown") for _ in range(2)]
    check([(r["keydown"], r["cancelled"]) for r in seen] == [("ctrl+w", False), ("k", False)],
          f"the page saw {seen}")
    check(app.process.poll() is None, "Ctrl+W closed a window that is not closable")

    t.key(window, "ctrl+q")
    code = app.wait_exit()
    check(code == 0, f"exit code {code} after Ctrl+Q")
