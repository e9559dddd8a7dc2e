"""A cross-origin frame (http://127.0.0.1:3000 inside the local page) that posts forged call
messages straight to the web view's message handler, with callback ids of the top page and a
wrong or missing invoke key, gets nothing admitted: no callback of the top page runs. Each
wrong key is reported on standard error, without the key, in one line for the burst (the
line is written once per web view and interval)."""

from harness import Z85_RUN_20, check

FORGED = ["CCCCCCCCCCCCCCCCCCCC", "DDDDDDDDDDDDDDDDDDDD"]
KEY_LINE = r"(?i)invoke.key"


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "bridge_iframe_post.html")
    t.server.page("/poster", "bridge_poster.html")
    app = t.start_app()
    app.window("TALVESCO")
    out = t.server.report_with("iframePost", timeout=30)["iframePost"]

    check(out["frame"]["state"] == "resolved", f"the frame did not report: {out['frame']}")
    frame = out["frame"]["value"]
    check(frame["origin"] == "http://127.0.0.1:3000", f"frame origin {frame['origin']}")
    check(frame["isShell"] == "undefined", "the frame has the bridge")
    check(out["answered"] == [],
          f"forged messages from a cross-origin frame were answered: {out['answered']}")
    check(out["after"] == {"state": "resolved", "value": "TALVESCO"},
          f"the page's own call after the forged ones gave {out['after']}")

    if frame["hasHandler"]:
        check(len(frame["sent"]) == 3 and not any(s.startswith("failed") for s in frame["sent"]),
              f"the frame could not post: {frame['sent']}")
        # Two messages carry a wrong key (the one without a key may be refused as malformed):
        # one line stands for the burst.
        lines = app.wait_stderr(KEY_LINE, timeout=10, count=1)
        check(len(lines) == 1, f"standard-error lines about the invoke key: {lines}")
        for line in lines:
            check(not Z85_RUN_20.search(line), f"the wrong-key line shows a key: {line!r}")
        err = app.stderr()
        for forged in FORGED:
            check(forged not in err, f"standard error shows the received key {forged}")
