"""The bridge in the main window of a development build, on its local page: calls resolve or
reject with the texts of the access check and the families, window.print() is refused, and the
bridge scheme answers hand-made requests by method and content type."""

from harness import check, serve_bridge_calls

ACL = "Command {} not allowed by ACL"

# (command, payload or None, expected state, expected value)
CALLS = [
    ("plugin:window|title", None, "resolved", "TALVESCO"),
    ("plugin:app|version", None, "resolved", "1.0.0"),
    ("plugin:window|set_title", {"title": "changed by the page"}, "rejected",
     ACL.format("plugin:window|set_title")),
    ("plugin:tray|new", None, "rejected", "plugin tray not found"),
    ("plugin:webview|internal_toggle_devtools", None, "rejected",
     "Command internal_toggle_devtools not found"),
    ("plugin:log|log", None, "rejected", ACL.format("plugin:log|log")),
    ("plugin:window|Title", None, "rejected", ACL.format("plugin:window|Title")),
    ("plugin:window", None, "rejected", ACL.format("plugin:window")),
    ("plugin:window|title|x", None, "rejected", ACL.format("plugin:window|title|x")),
    ("app_command", None, "rejected", "Command app_command not found"),
    ("print", None, "rejected", ACL.format("plugin:webview|print")),
]

CALL_HEADERS = {"Content-Type": "application/json", "Shell-Callback": "1", "Shell-Error": "2",
                "Shell-Invoke-Key": "not the key"}
ADDRESS = "ipc://localhost/plugin%3Awindow%7Ctitle"
# Requests that fail before the invoke key is looked at: (request, status, body).
RAW = [
    ({"address": ADDRESS, "method": "GET"}, 405, "only POST and OPTIONS are allowed"),
    ({"address": ADDRESS, "method": "OPTIONS"}, 200, ""),
    ({"address": ADDRESS, "method": "POST", "body": "{}",
      "headers": dict(CALL_HEADERS, **{"Content-Type": "text/plain"})},
     500, "content type text/plain is not implemented"),
    ({"address": ADDRESS, "method": "POST", "body": "{}",
      "headers": dict(CALL_HEADERS, **{"Shell-Callback": "-1"})}, 500, None),
]


def run(t):
    serve_bridge_calls(t.server, "/index.html", [(c, p) for c, p, _, _ in CALLS],
                       raw_requests=[r for r, _, _ in RAW])
    app = t.start_app()
    window = app.window("TALVESCO")
    report = t.server.report_with("calls")["calls"]

    check(report["href"] == "http://localhost:3000/", f"page {report['href']}")
    check(report["isShell"] is True, f"isShell is {report['isShell']!r}")
    check(report["metadata"] == {"currentWindow": {"label": "main"},
                                 "currentWebview": {"label": "main"}},
          f"metadata {report['metadata']}")

    for (command, _, state, value), seen in zip(CALLS, report["calls"]):
        check(seen["command"] == command, f"call order: {seen}")
        check((seen["state"], seen.get("value")) == (state, value),
              f"{command}: {seen['state']} with {seen.get('value')!r}, expected {state} with "
              f"{value!r}")
    check(report["warnings"] == [],
          f"the bridge warned on a local page (did the scheme fail?): {report['warnings']}")

    for (request, status, body), seen in zip(RAW, report["raw"]):
        what = f"{request['method']} {request['address']} {request.get('headers', {})}"
        check(seen["state"] == "resolved", f"{what}: {seen}")
        answer = seen["value"]
        check(answer["status"] == status, f"{what}: status {answer['status']}, expected {status}")
        if body is not None:
            check(answer["body"] == body, f"{what}: body {answer['body']!r}, expected {body!r}")
        else:
            check("Shell-Callback" in answer["body"] or "callback" in answer["body"].lower(),
                  f"{what}: body {answer['body']!r} does not name the callback header")
        check(answer["shellResponse"] is None,
              f"{what}: a response that is no call's answer carries Shell-Response "
              f"{answer['shellResponse']!r}")

    # The refused set_title changed nothing.
    check(app.window("TALVESCO", timeout=5) == window, "the window's title changed")
