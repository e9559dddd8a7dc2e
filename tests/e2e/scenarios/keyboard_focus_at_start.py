"""The keyboard reaches the page from the start: with no click into the window, the page has the
focus and typing lands in its autofocused field; after the window was minimised and made
active again, typing still lands there."""

from harness import Failure, check

# Keys come from xdotool, which needs X11.
X11_TOOLS = ("xdotool",)

WINDOW_MANAGER = True


def focused(t, what):
    """Waits for the page to report that it has the focus, in its field."""
    try:
        while (report := t.server.report_with("focus")) != {"focus": True, "active": "login"}:
            pass
    except Failure as failure:
        raise Failure(f"the page did not get the focus {what}: {failure}")


def typed(t, text, value):
    t.display.run("xdotool", "type", "--delay", "30", text)
    try:
        while t.server.report_with("input")["input"] != value:
            pass
    except Failure as failure:
        raise Failure(f"typing {text!r} did not make the field read {value!r}: {failure}")


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "autofocus.html")
    app = t.start_app()
    app.window("TALVESCO")
    focused(t, "at start")

    # Keys go wherever the window manager put the keyboard: nothing here points at the window.
    typed(t, "user", "user")

    window = app.window("TALVESCO")
    t.display.run("xdotool", "windowminimize", "--sync", str(window))
    t.server.drain()
    t.display.run("xdotool", "windowactivate", "--sync", str(window))
    focused(t, "after the window was made active again")
    typed(t, "@example", "user@example")
