"""Keys go to the page before the menu bar: the page sees the editing and window shortcuts
(Ctrl+Z, Shift+Ctrl+Z, Ctrl+X/C/V/A, Ctrl+W, Ctrl+H, Ctrl+M, F11) and, when it cancels them,
nothing else happens: no undo, no cut or paste, the window stays open, on screen and in its
size. In a field that leaves them alone they still cut, paste and undo, and Ctrl+W, which no
field takes, reaches the menu's Close Window."""

from harness import Failure, check

# Keys come from xdotool, which needs X11.
X11_TOOLS = ("xdotool",)

WINDOW_MANAGER = True

# Window shortcuts first: what they would do (minimise, full screen) takes a moment to show.
OWN = ["F11", "ctrl+m", "ctrl+h", "ctrl+w", "ctrl+z", "shift+ctrl+z", "ctrl+x", "ctrl+c",
       "ctrl+v", "ctrl+a"]


def reports_until(t, kinds, key=None):
    """The page's reports up to the first of each kind in `kinds` (reports travel one request
    each, so they may arrive in any order): (first of each kind, every other report). With
    `key`, only a keydown of that key counts: a late report of a key typed before is another."""
    first, others = {}, []
    while len(first) < len(kinds):
        try:
            report = t.server.next_report()
        except Failure as failure:
            raise Failure(f"{failure}: waiting for {kinds} of {key}, the page saw {others}") \
                from None
        kind = next((k for k in kinds if k in report and k not in first and
                     (k != "keydown" or key is None or report[k] == key)), None)
        if kind:
            first[kind] = report
        else:
            others.append(report)
    return first, others


def type_text(t, window, text):
    """Types `text`; the page's report of the input that holds the most text (the last key's,
    whatever order the reports arrive in), and the other reports."""
    t.display.run("xdotool", "windowactivate", "--sync", str(window))
    t.display.run("xdotool", "type", "--delay", "30", text)
    inputs, others = [], []
    for _ in text:
        got, more = reports_until(t, ["input"])
        inputs.append(got["input"])
        others += more
    return max(inputs, key=lambda report: len(report["value"])), others


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "keys_first.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("loaded")

    typed, _ = type_text(t, window, "abc")
    check((typed["field"], typed["value"]) == ("plain", "abc"), f"typed: {typed}")
    # A plain field: the page sees each key and leaves it; the shortcuts still edit.
    for key, wanted in [("ctrl+a", None), ("ctrl+x", ("deleteByCut", "")),
                        ("ctrl+v", ("insertFromPaste", "abc")), ("ctrl+z", ("historyUndo", ""))]:
        t.key(window, key)
        got, _ = reports_until(t, ["keydown", "input"] if wanted else ["keydown"], key)
        down = got["keydown"]
        check((down["keydown"], down["field"], down["cancelled"]) == (key, "plain", False),
              f"the page saw {down} for {key}")
        if wanted:
            edit = got["input"]
            check((edit["field"], edit["input"], edit["value"]) == ("plain",) + wanted,
                  f"after {key}: {edit}")

    t.key(window, "Tab")
    typed, _ = type_text(t, window, "xy")
    check((typed["field"], typed["value"]) == ("own", "xy"), f"typed after Tab: {typed}")
    # The field that handles the shortcuts: every one reaches the page first and stops there.
    acted = []
    for key in OWN:
        t.key(window, key)
        got, others = reports_until(t, ["keydown"], key.lower())
        acted += others
        down = got["keydown"]
        check((down["keydown"], down["field"], down["cancelled"]) == (key.lower(), "own", True),
              f"the page saw {down} for {key}")
    typed, others = type_text(t, window, "z")
    check((typed["input"], typed["value"]) == ("insertText", "xyz"),
          f"typing after the cancelled shortcuts: {typed}")
    acted += others
    acted = [r for r in acted if "keydown" not in r]
    check(not acted, f"cancelled shortcuts still acted: {acted}")
    check(app.process.poll() is None, "a cancelled Ctrl+W closed the window")

    # Back in the plain field Ctrl+W goes unhandled through the page to the menu.
    t.key(window, "shift+Tab")
    t.key(window, "ctrl+w")
    code = app.wait_exit()
    check(code == 0, f"exit code {code} after Ctrl+W")
