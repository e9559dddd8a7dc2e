"""Closing the main window (as the window manager's close button does) ends the program with
exit code 0."""

from harness import check

X11_TOOLS = ("send_wm_delete",)


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "basic.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("loaded")
    t.send_close(window)
    code = app.wait_exit()
    check(code == 0, f"exit code {code} after closing the window")
