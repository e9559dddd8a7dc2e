"""The window may leave its origin: a navigation to http://127.0.0.1:3000/other succeeds, the
new document gets the bridge again (isShell, metadata), but its calls are remote and refused by
the access check; the same window back on http://localhost:3000 is local again."""

from harness import check, serve_bridge_calls

ACL = "Command {} not allowed by ACL"


def calls_report(t, href):
    report = t.server.report_with("calls")["calls"]
    check(report["href"] == href, f"the window shows {report['href']}, expected {href}")
    check(report["isShell"] is True, f"{href}: isShell is {report['isShell']!r}")
    check(report["metadata"] == {"currentWindow": {"label": "main"},
                                 "currentWebview": {"label": "main"}},
          f"{href}: metadata {report['metadata']}")
    return report


def expect(report, expected):
    for (command, state, value), seen in zip(expected, report["calls"]):
        check((seen["command"], seen["state"], seen.get("value")) == (command, state, value),
              f"{report['href']}: {command} gave {seen['state']} {seen.get('value')!r}, "
              f"expected {state} {value!r}")


def run(t):
    serve_bridge_calls(t.server, "/index.html", [("plugin:window|title", None)],
                       next_step="http://127.0.0.1:3000/other")
    serve_bridge_calls(t.server, "/other",
                       [("plugin:window|title", None), ("plugin:app|version", None),
                        ("plugin:tray|new", None), ("app_command", None)],
                       next_step="http://localhost:3000/back")
    serve_bridge_calls(t.server, "/back", [("plugin:window|title", None)])
    app = t.start_app()
    window = app.window("TALVESCO")

    first = calls_report(t, "http://localhost:3000/")
    expect(first, [("plugin:window|title", "resolved", "TALVESCO")])

    other = calls_report(t, "http://127.0.0.1:3000/other")
    check(any(r[2] == "127.0.0.1:3000" for r in t.server.requested("/other")),
          "the server saw no request for /other on 127.0.0.1")
    expect(other, [
        ("plugin:window|title", "rejected", ACL.format("plugin:window|title")),
        ("plugin:app|version", "rejected", ACL.format("plugin:app|version")),
        ("plugin:tray|new", "rejected", ACL.format("plugin:tray|new")),
        # Not a family command: no access check, and the application has no commands.
        ("app_command", "rejected", "Command app_command not found"),
    ])

    back = calls_report(t, "http://localhost:3000/back")
    expect(back, [("plugin:window|title", "resolved", "TALVESCO")])
    check(len({first["documentId"], other["documentId"], back["documentId"]}) == 3,
          "the navigations did not load new documents")
    check(app.window("TALVESCO", timeout=5) == window, "the navigations replaced the window")
