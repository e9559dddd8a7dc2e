"""A page whose own content security policy blocks the "ipc" scheme still gets its calls
answered: the first call's scheme request is blocked, the page warns once and resends it over
the message channel, and every later call of that document goes there directly (one blocked
request and one warning for all calls). After a reload the new document tries the scheme
again (one blocked request and one warning again)."""

from harness import check, serve_bridge_calls

CALLS = [("plugin:window|title", None), ("plugin:app|version", None),
         ("plugin:window|set_title", {"title": "x"}), ("plugin:window|title", None),
         ("plugin:tray|new", None), ("plugin:window|title", None)]
EXPECTED = [("resolved", "TALVESCO"), ("resolved", "1.0.0"),
            ("rejected", "Command plugin:window|set_title not allowed by ACL"),
            ("resolved", "TALVESCO"), ("rejected", "plugin tray not found"),
            ("resolved", "TALVESCO")]
# The first load reloads once; sessionStorage outlives the reload.
RELOAD_ONCE = {"expression": "sessionStorage.getItem('reloaded') ? null : "
                             "(sessionStorage.setItem('reloaded', '1'), 'reload')"}


def run(t):
    serve_bridge_calls(t.server, "/index.html", CALLS, next_step=RELOAD_ONCE, headers=[
        ("Content-Security-Policy", "connect-src 'self' http://localhost:3000")])
    app = t.start_app()
    app.window("TALVESCO")

    documents = []
    for load in ("first load", "after the reload"):
        report = t.server.report_with("calls")["calls"]
        documents.append(report["documentId"])
        check(report["href"] == "http://localhost:3000/", f"{load}: page {report['href']}")
        for (command, _), (state, value), seen in zip(CALLS, EXPECTED, report["calls"]):
            check((seen["state"], seen.get("value")) == (state, value),
                  f"{load}: {command} gave {seen['state']} {seen.get('value')!r}, expected "
                  f"{state} {value!r}")
        check(len(report["calls"]) == len(CALLS), f"{load}: {report['calls']}")
        blocked = [uri for uri in report["violations"] if uri.startswith("ipc:")]
        check(len(blocked) == 1,
              f"{load}: the policy blocked {len(blocked)} bridge-scheme requests for "
              f"{len(CALLS)} calls, expected exactly 1 (the first call; later calls must use "
              f"the message channel): {report['violations']}")
        check(report["violations"] == blocked, f"{load}: other violations {report['violations']}")
        check(len(report["warnings"]) == 1,
              f"{load}: {len(report['warnings'])} console warnings, expected exactly 1: "
              f"{report['warnings']}")
    check(documents[0] != documents[1], "the page did not reload")
