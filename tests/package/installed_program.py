"""The program as the .deb installs it, run from the installed tree: the bridge answers, the
program says it came from a .deb, and its resource folder is the installed share folder."""

import os

from harness import check, serve_bridge_calls


def run(t):
    prefix = os.path.dirname(os.path.dirname(os.path.realpath(t.program)))
    calls = [
        ("plugin:window|title", {"label": "main"}),
        ("plugin:app|bundle_type", {}),
        ("plugin:path|resolve_directory", {"directory": 11, "path": "icon.png"}),
    ]
    serve_bridge_calls(t.server, "/index.html", calls)
    app = t.start_app()
    app.window("TALVESCO")
    report = t.server.report_with("calls")["calls"]["calls"]
    seen = [(answer["state"], answer.get("value")) for answer in report]
    check(seen == [
        ("resolved", "TALVESCO"),
        ("resolved", "deb"),
        ("resolved", os.path.join(prefix, "share", "talvesco", "icon.png")),
    ], f"answers of the installed program: {seen}")
    check(os.path.isfile(seen[2][1]), f"no resource file at {seen[2][1]}")
