"""Binary payloads travel as raw bytes on the bridge scheme: the window family reads its
optional "label" from the call body, and a Uint8Array, ArrayBuffer or DataView payload makes
that read fail with the bytes-payload text, which only a raw body can give (a JSON object body
is read normally). On the message channel (the page's policy blocks the scheme) the same
Uint8Array travels inside the JSON message as an array of numbers, so the read fails as a JSON
type error instead."""

from harness import check, serve_bridge_calls

BYTES_TEXT = ("invalid args `label` for command `title`: command title expected a value for key "
              "label but the IPC call used a bytes payload")
SCHEME_CALLS = [
    (("plugin:window|title", {"bytes": [1, 2, 3]}), ("rejected", BYTES_TEXT)),
    (("plugin:window|title", {"buffer": [1, 2, 3]}), ("rejected", BYTES_TEXT)),
    (("plugin:window|title", {"view": [1, 2, 3]}), ("rejected", BYTES_TEXT)),
    (("plugin:window|title", {"label": "main"}), ("resolved", "TALVESCO")),
    (("plugin:window|title", {"label": "elsewhere"}), ("rejected", "window not found")),
    # A command that reads no arguments takes a bytes body as well.
    (("plugin:app|version", {"bytes": [1, 2, 3]}), ("resolved", "1.0.0")),
]


def run(t):
    serve_bridge_calls(t.server, "/index.html", [c for c, _ in SCHEME_CALLS],
                       next_step="/channel")
    serve_bridge_calls(t.server, "/channel", [("plugin:window|title", {"bytes": [1, 2, 3]}),
                                              ("plugin:window|title", {"bytes": [1, 2, 3]})],
                       headers=[("Content-Security-Policy", "connect-src 'self'")])
    app = t.start_app()
    app.window("TALVESCO")

    report = t.server.report_with("calls")["calls"]
    check(report["warnings"] == [], f"the bridge scheme failed: {report['warnings']}")
    for ((command, payload), expected), seen in zip(SCHEME_CALLS, report["calls"]):
        check((seen["state"], seen.get("value")) == expected,
              f"{command} with {payload} over the scheme gave {seen['state']} "
              f"{seen.get('value')!r}, expected {expected}")

    report = t.server.report_with("calls")["calls"]
    check(report["href"] == "http://localhost:3000/channel", f"page {report['href']}")
    check(len(report["warnings"]) == 1, f"the calls did not use the message channel: {report}")
    prefix = "invalid args `label` for command `title`: "
    for seen in report["calls"]:
        check(seen["state"] == "rejected" and seen["value"].startswith(prefix) and
              "bytes payload" not in seen["value"],
              f"a Uint8Array over the message channel gave {seen['state']} "
              f"{seen.get('value')!r}, expected a JSON type error of the label read")
