"""Sub-frames cannot reach the web view's message handler: it lives in a script world of the
bridge's own. A cross-origin frame (http://127.0.0.1:3000) and a same-origin frame inside the
local page find no window.webkit in themselves, their prototype chain, or any child frame they
make (about:blank, written, srcdoc, javascript:, blob:, data:, sandboxed); the same-origin
frame finds none in the top window either, and asking for the message channel's relay as the
bridge's world does gets it nothing. Nothing the frames did reaches the native side (no
wrong-key line, no callback), while the local page's own calls, over the message channel
since its policy blocks the bridge scheme, are answered; a wrong-key message from the page
afterwards does leave its line."""

from harness import check

KEY_LINE = r"(?i)invoke.key"
ORIGINS = {"cross-origin": "http://127.0.0.1:3000", "same-origin": "http://localhost:3000"}
PLACES = ["own", "prototype chain", "about:blank child", "about:blank child after document.write",
          "srcdoc child", "javascript: child", "blob: child", "data: child", "sandboxed child"]


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "frame_handler_top.html", headers=[
        ("Content-Security-Policy", "connect-src 'self' http://localhost:3000")])
    t.server.page("/prober", "frame_handler_prober.html")
    t.server.route("/control-go", "wait", "text/plain", status=404)
    app = t.start_app()
    app.window("TALVESCO")
    out = t.server.report_with("frameHandler", timeout=40)["frameHandler"]

    for name, origin in ORIGINS.items():
        frame = out["frames"][name]
        check(frame["state"] == "resolved", f"the {name} frame did not report: {frame}")
        report = frame["value"]
        check(report["origin"] == origin, f"{name} frame origin {report['origin']}")
        places = PLACES + (["top"] if name == "same-origin" else [])
        for place in places:
            check(report["found"].get(place) == "no webkit",
                  f"{name} frame, {place}: {report['found'].get(place)!r}")
        if name == "same-origin":
            check(report["offers"] == [],
                  f"the same-origin frame was handed the message channel's relay: {report['offers']}")
        else:
            check("offers" not in report, f"the cross-origin frame reached the top document: {report}")

    check(out["pageHandler"] == "undefined", f"the local page sees window.webkit ({out['pageHandler']})")
    check(out["answered"] == [], f"forged messages from the frames were answered: {out['answered']}")
    expected = {"title": {"state": "resolved", "value": "TALVESCO"},
                "set_title": {"state": "rejected",
                              "value": "Command plugin:window|set_title not allowed by ACL"},
                "title again": {"state": "resolved", "value": "TALVESCO"}}
    for name, value in expected.items():
        check(out["calls"][name] == value,
              f"the page's call {name} over the message channel gave {out['calls'][name]}")

    lines = app.stderr_lines(KEY_LINE)
    check(lines == [], f"messages from the frames reached the native side: {lines}")
    t.server.route("/control-go", "go", "text/plain")
    app.wait_stderr(KEY_LINE, timeout=10)
