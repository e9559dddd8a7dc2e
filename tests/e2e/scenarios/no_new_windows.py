"""Nothing opens a new window: window.open returns null, from a script and from a real click,
and a target=_blank link clicked with a real pointer click (XTest) opens nothing and leaves the
page where it is. No second window appears and the popup address is never requested."""

import time

from harness import check, click_until_confirmed, heartbeat, visible_windows

X11_TOOLS = ("xdotool", "xwininfo")

QUIET = 2.0  # seconds in which a new window or request would have shown



def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/clicks.js", "clicks.js", content_type="text/javascript")
    t.server.page("/index.html", "no_new_windows.html")
    t.server.page("/popup", "no_new_windows.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    layout = t.server.report_with("layout")
    windows = visible_windows(t.display)
    check(windows == [window], f"visible windows at the start: {windows}, expected [{window}]")

    for target in ("open", "link"):
        click_until_confirmed(t.display, t.server, window, layout, target)
        time.sleep(QUIET)  # a window or a request would show up in this time
        beat = heartbeat(t.server)
        check(beat["documentId"] == layout["documentId"] and beat["href"] == layout["href"],
              f"after the click on '{target}' the window shows {beat['href']} (another "
              f"document: {beat['documentId'] != layout['documentId']})")
        check(visible_windows(t.display) == [window],
              f"after the click on '{target}' the visible windows are "
              f"{visible_windows(t.display)}")
        check(t.server.requested("/popup") == [],
              f"after the click on '{target}' the popup was requested: "
              f"{t.server.requested('/popup')}")

    results = heartbeat(t.server)["results"]
    check(results.get("scriptOpen") == "null", f"window.open from a script gave {results}")
    check(results.get("clickOpen") == "null", f"window.open from a click gave {results}")
