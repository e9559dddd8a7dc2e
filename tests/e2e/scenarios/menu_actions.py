"""The default menu's shortcuts act through the web view and the window: typing reaches the
page, Ctrl+A / Ctrl+X / Ctrl+V / Ctrl+Z edit the focused text, the About item opens a dialog,
and Ctrl+W closes the window like its close button (exit code 0)."""

from harness import check, wait_until

X11_TOOLS = ("xdotool",)


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "editing.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("loaded")
    t.display.run("xdotool", "windowactivate", "--sync", str(window))
    t.display.run("xdotool", "mousemove", "--window", str(window), "100", "100", "click", "1")

    t.display.run("xdotool", "type", "--delay", "20", "abc")
    typed = wait_until(lambda: _value_is(t, "abc"), 15, "the typed text")
    check(typed, "typing did not reach the page")

    t.key(window, "ctrl+a")
    t.key(window, "ctrl+x")
    cut = t.server.report_with("input")
    check((cut["input"], cut["value"]) == ("deleteByCut", ""), f"after Ctrl+X: {cut}")
    t.key(window, "ctrl+v")
    pasted = t.server.report_with("input")
    check((pasted["input"], pasted["value"]) == ("insertFromPaste", "abc"), f"after Ctrl+V: {pasted}")
    t.key(window, "ctrl+z")
    undone = t.server.report_with("input")
    check(undone["input"] == "historyUndo", f"after Ctrl+Z: {undone}")

    # The application menu is the first of the menu bar; its first item is About.
    t.display.run("xdotool", "mousemove", "--window", str(window), "30", "10", "click", "1")
    wait_until(lambda: len(t.display.run("xdotool", "search", "--onlyvisible", "--name",
                                         ".").stdout.split()) > 1, 10, "the open menu")
    t.display.run("xdotool", "mousemove", "--window", str(window), "60", "36", "click", "1")
    about = wait_until(lambda: t.display.run("xdotool", "search", "--onlyvisible", "--name",
                                             "About TALVESCO").stdout.split(), 15,
                       "the About dialog")
    check(about, "no About dialog")
    t.display.run("xdotool", "key", "--window", about[0], "Escape")

    t.key(window, "ctrl+w")
    code = app.wait_exit()
    check(code == 0, f"exit code {code} after Ctrl+W")


def _value_is(t, wanted):
    report = t.server.report_with("input", timeout=15)
    return report["value"] == wanted or None
