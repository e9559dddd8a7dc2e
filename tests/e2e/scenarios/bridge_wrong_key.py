"""Calls with a wrong invoke key are dropped: a bridge-scheme request with a forged
Shell-Invoke-Key is closed as a failed load, unanswered, and forged message-channel texts
(through window.ipc, the page's only way to the web view's message handler, with a wrong key
and with one of the wrong length) reach no callback. The burst leaves one line on standard
error (one per web view and interval), which shows neither the received nor the real key; the
bridge keeps working."""

from harness import Z85_RUN_20, check

FORGED = ["AAAAAAAAAAAAAAAAAAAA", "BBBBBBBBBBBBBBBBBBBB"]
KEY_LINE = r"(?i)invoke.key"


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "bridge_wrong_key.html")
    app = t.start_app()
    app.window("TALVESCO")
    out = t.server.report_with("wrongKey", timeout=30)["wrongKey"]

    check(out["before"] == {"state": "resolved", "value": "TALVESCO"},
          f"the bridge did not work before the forged calls: {out['before']}")
    check(out["scheme"]["state"] == "rejected" and out["scheme"]["value"].startswith("TypeError"),
          f"the scheme request with a wrong key was not closed as a failed load: {out['scheme']}")
    check(out["channel"] == [], f"the forged window.ipc message was answered: {out['channel']}")
    check(out["pageHandler"] == "undefined", f"the page sees window.webkit ({out['pageHandler']})")
    check(out["direct"] == [],
          f"the forged message with a short key was answered: {out['direct']}")
    check(out["after"] == {"state": "resolved", "value": "TALVESCO"},
          f"the bridge stopped working after the forged calls: {out['after']}")

    lines = app.wait_stderr(KEY_LINE, timeout=10, count=1)
    check(len(lines) == 1,
          f"{len(lines)} standard-error lines about the invoke key for 3 forged calls: {lines}")
    for line in lines:
        check(not Z85_RUN_20.search(line),
              f"the wrong-key line holds a 20-character run of the key alphabet: {line!r}")
    err = app.stderr()
    for forged in FORGED:
        check(forged not in err, f"standard error shows the received key {forged}")
