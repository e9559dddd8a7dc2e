"""A page served from http://127.0.0.1:3000 (the start address redirects there) is remote by the
local-origin rule of a development build (host name and port of http://localhost:3000 must
match): every family call is refused with the access-check text, over the bridge scheme and,
when the page's own policy blocks that scheme, over the message channel, which attributes the
call to the window's current address."""

from harness import check, serve_bridge_calls

ACL = "Command {} not allowed by ACL"
CALLS = [("plugin:window|title", None), ("plugin:window|set_title", {"title": "x"}),
         ("plugin:app|version", None), ("plugin:window|internal_toggle_maximize", None)]


def run(t):
    t.server.redirect("/", "http://127.0.0.1:3000/remote")
    serve_bridge_calls(t.server, "/remote", CALLS, next_step="http://127.0.0.1:3000/remote-csp")
    serve_bridge_calls(t.server, "/remote-csp", CALLS, headers=[
        ("Content-Security-Policy", "connect-src 'self'")])
    app = t.start_app()
    app.window("TALVESCO")

    for href, route in (("http://127.0.0.1:3000/remote", "the bridge scheme"),
                        ("http://127.0.0.1:3000/remote-csp", "the message channel")):
        report = t.server.report_with("calls")["calls"]
        check(report["href"] == href, f"the window shows {report['href']}, expected {href}")
        check(report["isShell"] is True, f"{href}: isShell is {report['isShell']!r}")
        for (command, _), seen in zip(CALLS, report["calls"]):
            expected = ("rejected", ACL.format(command))
            check((seen["state"], seen.get("value")) == expected,
                  f"{href} ({route}): {command} gave {seen['state']} {seen.get('value')!r}, "
                  f"expected {expected}")
        check(len(report["calls"]) == len(CALLS), f"{href}: {report['calls']}")
        if route == "the message channel":
            check(len(report["violations"]) == 1 and len(report["warnings"]) == 1,
                  f"{href}: the calls did not move to the message channel once "
                  f"(violations {report['violations']}, warnings {report['warnings']})")
        else:
            check(report["violations"] == [] and report["warnings"] == [],
                  f"{href}: the bridge scheme failed: {report['violations']} {report['warnings']}")
