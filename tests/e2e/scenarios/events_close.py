"""Close prevention: while the page listens for shell://close-requested on the window "main"
(kind Window or WebviewWindow), the close button and Ctrl+W only deliver the event and the window
stays; Ctrl+Q still ends the program with 0. Listeners of other kinds do not keep it open."""

from event_log import EventLog, serve_event_page, target
from harness import check

X11_TOOLS = ("xdotool", "send_wm_delete")

CLOSE = "shell://close-requested"


def keeps_open(t, keeper, ask_close):
    """`keeper` is the target of the listener that keeps the window; one of kind Webview is
    there too and hears nothing. `ask_close` lists how the user asks, in order."""
    serve_event_page(t.server, [(CLOSE, keeper), (CLOSE, target("Webview", "main"))])
    app = t.start_app()
    window = app.window("TALVESCO")
    listening = t.server.report_with("listening")
    log = EventLog(t.server)
    for count, ask in enumerate(ask_close, start=1):
        ask(window)
        log.wait(lambda log: len(log.of(CLOSE, 0)) == count, f"close request {count} in the page")
        beat = log.sync()
        check(app.process.poll() is None, f"the program ended after close request {count}")
        check(app.window("TALVESCO", timeout=5) == window, "the window went away")
        check(beat["documentId"] == listening["documentId"], "the page was reloaded")
    check([e["payload"] for e in log.of(CLOSE, 0)] == [None] * len(ask_close),
          f"payloads {log.of(CLOSE, 0)}")
    check(log.of(CLOSE, 1) == [], f"the web view's listener heard {log.of(CLOSE, 1)}")
    t.key(window, "ctrl+q")
    code = app.wait_exit()
    check(code == 0, f"Ctrl+Q ended the program with {code}")


def run(t):
    keeps_open(t, target("Window", "main"),
               [t.send_close, lambda w: t.key(w, "ctrl+w"), t.send_close])
    keeps_open(t, target("WebviewWindow", "main"), [lambda w: t.key(w, "ctrl+w")])

    serve_event_page(t.server, [(CLOSE, target("Any")), (CLOSE, target("Webview", "main")),
                                (CLOSE, target("AnyLabel", "main")),
                                (CLOSE, target("Window", "other"))])
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("listening")
    t.send_close(window)
    code = app.wait_exit()
    check(code == 0, f"closing the window without a keeping listener ended with {code}")
