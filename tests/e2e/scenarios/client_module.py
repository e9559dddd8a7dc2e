"""The page's client library (client/talvesco.js) in the real program: a page imports it as a
module, calls commands through its invoke, listens to an event it emits itself and stops
listening, feeds a channel out of order, and reports what it saw."""

from harness import check, serve_client_page


def run(t):
    serve_client_page(t.server, "client_module.html")
    app = t.start_app()
    app.window("TALVESCO")
    report = t.server.report_with("calls", timeout=30)

    calls = report["calls"]
    check(calls["title"] == {"state": "resolved", "value": "TALVESCO"}, f"title: {calls['title']}")
    check(calls["version"] == {"state": "resolved", "value": "1.0.0"}, f"version: {calls['version']}")
    check(calls["join"] == {"state": "resolved", "value": "a/c"}, f"join: {calls['join']}")
    size = calls["innerSize"]["value"]
    check(calls["innerSize"]["state"] == "resolved" and list(size) == ["width", "height"]
          and all(isinstance(v, int) and v > 0 for v in size.values()), f"inner size: {size}")
    check(calls["refused"] == {"state": "rejected",
                               "value": "Command plugin:window|set_title not allowed by ACL"},
          f"refused: {calls['refused']}")
    check(calls["badLabel"] == {"state": "rejected", "value": "window not found"},
          f"unknown label: {calls['badLabel']}")

    check(report["emitted"] == [{"state": "resolved", "value": None}] * 3,
          f"emissions: {report['emitted']}")
    # The listener (target Any) gets every emission until it stops, the fourth not; once
    # gets only the first.
    payloads = [event["payload"] for event in report["seen"]]
    check(payloads == [{"n": 1}, {"n": 2}, {"n": 3}], f"listener saw {report['seen']}")
    check(all(event["event"] == "client:ping" and isinstance(event["id"], int)
              for event in report["seen"]), f"event objects: {report['seen']}")
    check(report["onceSeen"] == [{"n": 1}], f"once saw {report['onceSeen']}")
    check(report["badName"]["state"] == "rejected"
          and "Event name must include only alphanumeric characters" in report["badName"]["value"],
          f"listen with a blank in the name: {report['badName']}")
    check(report["isShell"] is True and report["labels"] == {"window": "main", "webview": "main"},
          f"shell and labels: {report['isShell']} {report['labels']}")

    channel = report["channel"]
    check(channel["order"] == ["a", "b", "c"] and channel["endedAfter"] == ["a", "b", "c"],
          f"channel delivered {channel['order']}, ended after {channel['endedAfter']}")
    check(channel["stillRegistered"] is False, "the channel's callback outlived its end")
    wire_form = "__CHANNEL__:" + str(channel["id"])
    check(channel["wire"] == [{"handler": wire_form, "items": [{"handler": wire_form}]}],
          f"a channel in arguments travels as {channel['wire']}, expected {wire_form}")
