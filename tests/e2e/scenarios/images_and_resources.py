"""Images made by the page: new, size, rgba; closing a resource, and closing it again."""

import json

from harness import check, serve_bridge_calls

INVALID = "The resource id {} is invalid."

# (command, payload, expected state, expected value)
CALLS = [
    ("plugin:image|new", {"rgba": [1, 2, 3, 4, 5, 6, 7, 8], "width": 2, "height": 1},
     "resolved", 0),
    ("plugin:image|size", {"rid": 0}, "resolved", {"width": 2, "height": 1}),
    ("plugin:image|rgba", {"rid": 0}, "resolved", [1, 2, 3, 4, 5, 6, 7, 8]),
    ("plugin:resources|close", {"rid": 0}, "resolved", None),
    ("plugin:resources|close", {"rid": 0}, "rejected", INVALID.format(0)),
    ("plugin:image|size", {"rid": 0}, "rejected", INVALID.format(0)),
    ("plugin:image|rgba", {"rid": 41}, "rejected", INVALID.format(41)),
    ("plugin:image|new", {"rgba": [0], "width": 1, "height": 1}, "resolved", 1),
    ("plugin:image|new", {"rgba": [], "width": 16385, "height": 1}, "rejected",
     "invalid args `width` for command `new`: an image may be at most 16384 pixels wide and high"),
    ("plugin:image|new", {"rgba": [256], "width": 1, "height": 1}, "rejected",
     "invalid args `rgba` for command `new`: invalid value: integer `256`, expected u8"),
    ("plugin:image|from_bytes", {"bytes": [137, 80, 78, 71]}, "rejected",
     "Building an image from encoded bytes needs the optional ICO or PNG image support, which "
     "this build does not contain."),
    ("plugin:image|from_path", {"path": "/tmp/x.png"}, "rejected",
     "Building an image from a file needs the optional ICO or PNG image support, which this "
     "build does not contain."),
]


def run(t):
    serve_bridge_calls(t.server, "/index.html", [(c, p) for c, p, _, _ in CALLS])
    app = t.start_app()
    app.window("TALVESCO")
    report = t.server.report_with("calls")["calls"]
    for (command, payload, state, value), seen in zip(CALLS, report["calls"]):
        what = f"{command} {json.dumps(payload)}"
        check((seen["state"], seen.get("value")) == (state, value),
              f"{what}: {seen['state']} with {seen.get('value')!r}, "
              f"expected {state} with {value!r}")
    size = report["calls"][1]["value"]
    check(list(size) == ["width", "height"], f"size members in the order {list(size)}")
