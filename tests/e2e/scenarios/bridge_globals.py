"""The bridge globals and the members of __SHELL_INTERNALS__ (except plugins) cannot be
replaced, redefined or deleted by the page, in sloppy or strict code, nor shadowed by the page's
own global declarations; they are not enumerable. plugins is an ordinary member. No frame of
the page (about:blank, same-origin, cross-origin on 127.0.0.1, srcdoc) has any of them."""

from harness import check

FIXED = {"sloppyAssign": "no error", "strictAssign": "TypeError", "reflectSet": False,
         "sloppyDelete": False, "strictDelete": "TypeError", "redefine": "TypeError",
         "getter": "TypeError", "unchanged": True}
VALUE_ONLY = {"writable": False, "enumerable": False, "configurable": False, "hasValue": True}
GLOBALS = ["isShell", "__SHELL_INTERNALS__", "ipc", "__SHELL_EVENT_PLUGIN_INTERNALS__",
           "__internal_unstable_listeners_function_id__"]


def check_fixed(what, seen, enumerable=False):
    for key, value in FIXED.items():
        check(seen[key] == value, f"{what}: {key} gave {seen[key]!r}, expected {value!r} ({seen})")
    descriptor = dict(VALUE_ONLY, enumerable=enumerable)
    check(seen["descriptor"] == descriptor,
          f"{what}: descriptor {seen['descriptor']}, expected {descriptor}")


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "bridge_globals.html")
    t.server.page("/frame", "bridge_frame.html")
    app = t.start_app()
    app.window("TALVESCO")
    out = t.server.report_with("globals", timeout=30)["globals"]

    declared = out["declared"]
    check(declared["isShell"] is True and declared["internalsKept"] and
          declared["ipcType"] == "object",
          f"the page's own global declarations replaced a bridge global: {declared}")
    for name in GLOBALS:
        check_fixed(f"window.{name}", out["globals"][name])
    check(out["enumerable"] == [], f"enumerable bridge globals: {out['enumerable']}")
    for name, seen in out["members"].items():
        check_fixed(f"__SHELL_INTERNALS__.{name}", seen)

    check(out["ipcFrozen"], "window.ipc is not frozen")
    check_fixed("window.ipc.postMessage", out["ipcPostMessage"], enumerable=True)
    check(out["pattern"] == {"frozen": True, "value": "brownfield"}, f"pattern {out['pattern']}")
    check_fixed("__SHELL_PATTERN__.pattern", out["patternMember"], enumerable=True)
    check(out["path"] == {"value": {"sep": "/", "delimiter": ":"}, "writable": False},
          f"plugins.path {out['path']}")

    check(out["title"] == {"state": "resolved", "value": "TALVESCO"},
          f"after the attempts the title call gave {out['title']}")
    check(out["plugins"] == {"writable": True, "enumerable": True, "configurable": True,
                             "replaced": True}, f"plugins {out['plugins']}")

    check(out["framesSettled"] == "resolved", f"not every frame reported: {out['frames']}")
    origins = {"about:blank": "about:blank", "same-origin": "http://localhost:3000",
               "cross-origin": "http://127.0.0.1:3000", "srcdoc": "http://localhost:3000"}
    check(sorted(out["frames"]) == sorted(origins), f"frames {sorted(out['frames'])}")
    for kind, origin in origins.items():
        frame = out["frames"][kind]
        check(frame["origin"] == origin, f"{kind} frame has origin {frame['origin']}")
        present = {name: kind_of for name, kind_of in frame["globals"].items()
                   if kind_of != "undefined"}
        check(sorted(frame["globals"]) == sorted(GLOBALS) and not present,
              f"the {kind} frame has bridge globals: {present}")
