"""A window menu built through the page's client library (client/talvesco.js): a submenu
whose entry has a handler channel; pressing the entry's accelerator sends the entry's id over
the channel, message after message; wrong kinds and closed resources are refused."""

from harness import check, serve_client_page

WINDOW_MANAGER = True


def run(t):
    serve_client_page(t.server, "client_menu.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    ready = t.server.report_with("menuReady", timeout=30)["menuReady"]
    check(ready["entries"]["state"] == "resolved", f"items: {ready['entries']}")
    entries = ready["entries"]["value"]
    check([e[1:] for e in entries][0] == ["client-ping", "MenuItem"] and entries[1][2] == "Predefined",
          f"submenu entries: {entries}")
    check(ready["installed"]["state"] == "resolved", f"set_as_window_menu: {ready['installed']}")
    check(ready["wrongKind"] == {"state": "rejected", "value": "unexpected menu item kind"},
          f"items of an entry: {ready['wrongKind']}")
    check(ready["closed"]["state"] == "rejected" and "is invalid" in ready["closed"]["value"],
          f"a closed entry: {ready['closed']}")

    for count in (1, 2):
        t.key(window, "ctrl+shift+k")
        report = t.server.report_with("activations")
        check(report["activations"] == ["client-ping"] * count,
              f"after {count} presses: {report['activations']}")
