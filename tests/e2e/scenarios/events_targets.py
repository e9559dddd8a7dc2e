"""Events between the page and the shell: listeners of every target kind in the main web view,
emissions to every target kind (and to all), each reaching the listeners of its row; unlisten;
the page-side registry's shape; argument failures; event ids that keep growing across a reload,
where the first document's listeners run nothing."""

from harness import check

NAME_RULE = "Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`."
KINDS = ("unknown variant `Tray`, expected one of `Any`, `AnyLabel`, `App`, `Window`, `Webview`, "
         "`WebviewWindow`")

# Listeners (as in the page): 0 Any, 1 AnyLabel main, 2 App, 3 Window main, 4 Webview main,
# 5 WebviewWindow main, 6 AnyLabel other, 7 Window other.
# Emissions: 0 to all (no payload), 1 Any, 2 AnyLabel main, 3 App, 4 Window main, 5 Webview main,
# 6 WebviewWindow main, 7 Window other, 8 AnyLabel other; then "after unlisten" of listener 0.
REACHED = {
    0: range(8),
    1: range(8),
    2: [0, 1, 3, 4, 5],
    3: [0, 2],
    4: [0, 1, 3],
    5: [0, 1, 4],
    6: [0, 1, 5],
    7: [0, 6, 7],
    8: [0, 6, 7],
}

READ_ONLY_FIXED = {"writable": False, "enumerable": False, "configurable": False}


def expected_heard(listener):
    heard = [{"emission": e, "payload": None if e == 0 else {"emission": e}, "idMatches": True}
             for e, listeners in REACHED.items() if listener in listeners]
    if listener != 0:
        heard.append({"emission": "after unlisten", "payload": "again", "idMatches": True})
    return heard


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/events.js", "events.js", content_type="text/javascript")
    t.server.page("/console_warnings.js", "console_warnings.js", content_type="text/javascript")
    t.server.page("/index.html", "events_table.html")
    app = t.start_app()
    app.window("TALVESCO")
    table = t.server.report_with("table", timeout=30)["table"]

    ids = table["ids"]
    check(ids == list(range(8)), f"the first listeners of the run got the ids {ids}")
    for listener, heard in enumerate(table["heard"]):
        check(heard == expected_heard(listener),
              f"listener {listener} heard {heard}, expected {expected_heard(listener)}")
    check(table["warnings"] == [], f"the page warned: {table['warnings']}")

    shape = table["shape"]
    check(shape["registry"] == READ_ONLY_FIXED, f"registry property {shape['registry']}")
    check(shape["registryPrototype"] is None and shape["eventMapPrototype"] is None,
          f"the registry objects have a prototype: {shape}")
    check(shape["eventMap"] == READ_ONLY_FIXED, f"event map property {shape['eventMap']}")
    check(shape["record"] == {"writable": False, "enumerable": False, "configurable": True},
          f"listener record property {shape['record']}")
    check(shape["recordValue"]["target"] == {"kind": "AnyLabel", "label": "main"} and
          isinstance(shape["recordValue"]["handlerId"], int),
          f"listener record {shape['recordValue']}")
    check(shape["unlistenedRecordKept"] is True, "unregisterListener removed the record")
    for name in ("deliver", "plugin"):
        check(shape[name] == READ_ONLY_FIXED, f"{name} property {shape[name]}")
    check(shape["pluginFrozen"] is True, "__SHELL_EVENT_PLUGIN_INTERNALS__ is not frozen")

    failures = table["failures"]
    expected_failures = {
        "badName": "invalid args `event` for command `listen`: " + NAME_RULE,
        "badKind": "invalid args `target` for command `listen`: " + KINDS,
        "noTarget": "invalid args `target` for command `emit_to`: command emit_to missing "
                    "required key target",
        "badEmitName": "invalid args `event` for command `emit`: " + NAME_RULE,
    }
    for key, message in expected_failures.items():
        check(failures[key] == {"state": "rejected", "value": message},
              f"{key}: {failures[key]}, expected the rejection {message!r}")

    after = t.server.report_with("afterReload", timeout=30)["afterReload"]
    check(after["firstIds"] == ids, f"the first document's ids were not kept: {after}")
    check(after["id"] > max(ids) + 1, f"the id after the reload, {after['id']}, did not grow on")
    check(after["heard"] == ["second document"], f"after the reload: {after['heard']}")
    check(after["warnings"] == [], f"the page warned after the reload: {after['warnings']}")
