"""Requests the bridge refuses without harm. A call whose body is over the scheme's limit
(64 MiB) is answered 413 with a readable message, which its promise rejects with (the response
carries the scheme's CORS headers: without them the page would see a network error, not the
status), and is never decoded. The same body sent by hand with a made-up key is closed as a
failed load from its headers alone. Request headers that
the page's Headers refuses, or that cannot even be read, fail that call alone: its promise
rejects and both of its callbacks are dropped. Ordinary calls keep working on the scheme."""

from harness import check

LIMIT = 64 * 1024 * 1024


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "request_faults.html")
    app = t.start_app()
    app.window("TALVESCO")
    faults = t.server.report_with("faults", timeout=60)["faults"]

    over = faults["overLimit"]
    check(over == {"state": "rejected", "value": f"the request body is larger than {LIMIT} bytes"},
          f"oversized call: {over}")
    forged = faults["wrongKeyOverLimit"]
    check(forged["state"] == "rejected" and forged["value"].startswith("TypeError"),
          f"the oversized request with a made-up key was not closed as a failed load: {forged}")
    for name in ("afterOverLimit", "afterHeaders"):
        check(faults[name] == {"state": "resolved", "value": "1.0.0"}, f"{name}: {faults[name]}")
    for name, reason in (("badHeaderName", "invalid request headers: "),
                         ("throwingHeaders", "invalid request headers: no headers")):
        seen = faults[name]
        check(seen["state"] == "rejected" and seen["value"].startswith(reason),
              f"{name}: {seen}, expected a rejection starting {reason!r}")
    check(faults["callbacksLeft"] == 0,
          f"{faults['callbacksLeft']} callbacks of the refused calls stayed registered")
