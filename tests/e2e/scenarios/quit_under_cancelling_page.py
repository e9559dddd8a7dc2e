"""Ctrl+Q quits even under a page that cancels every key it sees (and sees Ctrl+W, which then
closes nothing)."""

from harness import check

# Keys come from xdotool, which needs X11.
X11_TOOLS = ("xdotool",)

WINDOW_MANAGER = True


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "cancels_every_key.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("loaded")
    t.key(window, "ctrl+w")
    seen = t.server.report_with("keydown")
    check(seen["keydown"] == "ctrl+w", f"the page saw {seen}")
    check(app.process.poll() is None, "a cancelled Ctrl+W closed the window")
    t.key(window, "ctrl+q")
    code = app.wait_exit()
    check(code == 0, f"exit code {code} after Ctrl+Q")
