"""Streaming channels through the real page, driven by the probe program (the shell with a
test-only command family that sends chosen messages). JSON of 8191 bytes and raw bytes of 1023
arrive inline, 8192 and 1024 are parked and fetched (bytes as an ArrayBuffer either way); the
end message counts the messages; messages sent from four threads at once carry indices that
restore each thread's order; a body fetched once is gone; a bad or missing header is refused.
A body parked for a document cannot be fetched by the document the window navigated to next,
nor by another window's web view."""

from harness import check

NOT_FOUND = {"state": "rejected", "value": "data not found"}
NO_HEADER = {"state": "rejected", "value": "missing channel id header"}


def run(t):
    t.server.page("/report.js", "report.js", content_type="text/javascript")
    for path in ("/channels", "/channels-next", "/second"):
        t.server.page(path, "channels.html")
    t.server.redirect("/", "/channels")
    app = t.start_app(program=t.channel_probe)
    app.window("TALVESCO")

    first = t.server.report_with("boundaries")["boundaries"]
    check(first["sent"] == {"state": "resolved", "value": [None, 0, None, 1, None]},
          f"probe send gave {first['sent']}")
    check(first["end"] == 5, f"end message index {first['end']}, expected 5")
    expected = [
        {"index": 0, "message": {"kind": "string", "size": 8191, "same": True}},
        {"index": 1, "message": {"kind": "string", "size": 8192, "same": True}},
        {"index": 2, "message": {"kind": "ArrayBuffer", "size": 1023, "counting": True}},
        {"index": 3, "message": {"kind": "ArrayBuffer", "size": 1024, "counting": True}},
        {"index": 4, "message": {"kind": "object"}},
    ]
    check(first["messages"] == expected, f"messages {first['messages']}")
    check(first["last"] == {"nested": [1, "two"]}, f"JSON message {first['last']}")

    threads = t.server.report_with("threads")["threads"]
    check(threads == {"sent": {"state": "resolved", "value": None}, "end": 200, "count": 200,
                      "ordered": True}, f"four sending threads: {threads}")

    rules = t.server.report_with("rules")["rules"]
    check(rules["again"] == NOT_FOUND, f"a second fetch gave {rules['again']}")
    check(rules["letters"] == NO_HEADER, f"header abc gave {rules['letters']}")
    check(rules["none"] == NO_HEADER, f"no header gave {rules['none']}")

    after = t.server.report_with("next")["next"]
    parked = after["parked"]
    check(parked["state"] == "resolved" and isinstance(parked["value"], int),
          f"send_held gave {parked}")
    check(after["fetch"] == NOT_FOUND,
          f"the next document fetched the previous one's body: {after['fetch']}")

    t.server.route("/second-target", str(parked["value"]), "text/plain")
    second = t.server.report_with("second")["second"]
    check(second["fetch"] == NOT_FOUND,
          f"another web view fetched main's body: {second['fetch']}")
