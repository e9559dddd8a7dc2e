"""A window menu built through the page's client library (client/talvesco.js): a submenu
whose two entries share one handler channel; pressing the entries' accelerators in turn sends
each entry's id over the channel, every activation in the order pressed; wrong kinds and
closed resources are refused."""

from harness import check, serve_client_page

X11_TOOLS = ("xdotool",)

WINDOW_MANAGER = True


def run(t):
    serve_client_page(t.server, "client_menu.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    ready = t.server.report_with("menuReady", timeout=30)["menuReady"]
    check(ready["entries"]["state"] == "resolved", f"items: {ready['entries']}")
    entries = ready["entries"]["value"]
    check([e[1:] for e in entries][0] == ["client-ping", "MenuItem"] and entries[1][2] == "Predefined"
          and entries[2][1:] == ["client-pong", "MenuItem"], f"submenu entries: {entries}")
    check(ready["installed"]["state"] == "resolved", f"set_as_window_menu: {ready['installed']}")
    check(ready["wrongKind"] == {"state": "rejected", "value": "unexpected menu item kind"},
          f"items of an entry: {ready['wrongKind']}")
    check(ready["closed"]["state"] == "rejected" and "is invalid" in ready["closed"]["value"],
          f"a closed entry: {ready['closed']}")

    # Each entry alone would count its messages from 0; on one channel every one arrives.
    keys = {"client-ping": "ctrl+shift+k", "client-pong": "ctrl+shift+l"}
    pressed = []
    for entry in ("client-ping", "client-pong", "client-ping", "client-pong", "client-pong"):
        t.key(window, keys[entry])
        pressed.append(entry)
        report = t.server.report_with("activations")
        check(report["activations"] == pressed,
              f"after {len(pressed)} presses ({pressed}): {report['activations']}")
