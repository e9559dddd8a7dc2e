"""Menus made by the page: a window menu bar whose accelerators and entries report their ids
over the page's channel, a check entry that follows the user's toggle (accelerator and click),
a new submenu text that the native menu shows (its mnemonic opens it), a context menu at a
position whose entry is clicked, the same menu at the pointer with an entry chosen from the
keyboard, set_as_app_menu answering the shell's own menu, and Ctrl+Q still ending the program
once the page has replaced every menu bar."""

import json
import re

from harness import check, wait_until, window_geometry

X11_TOOLS = ("xdotool", "xwininfo")


def run(t):
    t.server.page("/report.js", "report.js", content_type="text/javascript")
    t.server.page("/index.html", "page_menus.html")
    t.server.route("/step", "{}", content_type="application/json")
    app = t.start_app()
    window = app.window("TALVESCO")
    ready = t.server.report_with("ready")["ready"]
    check("error" not in ready, f"building the menus failed: {ready.get('error')}")
    check(ready["windowReplaced"] is None, f"set_as_window_menu replaced {ready['windowReplaced']}")
    replaced = ready["appReplaced"]
    check(isinstance(replaced, list) and len(replaced) == 2 and isinstance(replaced[0], int),
          f"set_as_app_menu answered {replaced!r}, not the shell's menu")
    check(ready["replacedKinds"] == ["Submenu"] * 6,
          f"the shell's menu has {ready['replacedKinds']}")

    # Accelerators: the plain entry reports its id; the check entry toggles and reports.
    t.key(window, "ctrl+shift+y")
    _heartbeat_until(t, lambda beat: beat["received"].count("say") == 1, "say over the channel")
    t.key(window, "ctrl+alt+w")
    _heartbeat_until(t, lambda beat: beat["wrapChecked"] and "wrap" in beat["received"],
                     "wrap checked by its accelerator")
    t.key(window, "ctrl+alt+w")
    _heartbeat_until(t, lambda beat: not beat["wrapChecked"], "wrap unchecked again")

    # The new text shows: its mnemonic opens the submenu.
    _step(t, "rename")
    t.key(window, "alt+z")
    wait_until(lambda: _popups(t), 10, "the submenu opened by its new mnemonic")
    t.display.run("xdotool", "key", "Escape", "Escape")
    wait_until(lambda: not _popups(t), 10, "the submenu closed")

    # Clicking an entry: open the bar's first menu and choose its first entry.
    t.display.run("xdotool", "mousemove", "--window", str(window), "30", "10", "click", "1")
    wait_until(lambda: _popups(t), 10, "the open menu")
    t.display.run("xdotool", "key", "--delay", "150", "Down", "Return")
    _heartbeat_until(t, lambda beat: beat["received"].count("say") == 2, "say chosen from the menu")

    # A click on the check entry (the menu's second) checks it.
    t.display.run("xdotool", "mousemove", "--window", str(window), "30", "10", "click", "1")
    x, y, width, height = wait_until(lambda: (_popups(t) or [None])[0], 10, "the open menu")
    t.display.run("xdotool", "mousemove", str(x + width // 2), str(y + 3 * height // 4),
                  "click", "1")
    _heartbeat_until(t, lambda beat: beat["wrapChecked"] and beat["received"].count("wrap") == 3,
                     "wrap checked by a click")
    wait_until(lambda: not _popups(t), 10, "the menu closed")

    # A context menu at (100, 100) of the content area; its first entry clicked.
    _step(t, "popup")
    popup = wait_until(lambda: (_popups(t) or [None])[0], 10, "the context menu")
    x, y, width, height = popup
    wx, wy, _, _ = window_geometry(t.display, window)
    check(wx + 100 <= x <= wx + 140 and wy + 100 <= y <= wy + 160,
          f"the context menu is at ({x}, {y}), the window at ({wx}, {wy})")
    t.display.run("xdotool", "mousemove", str(x + width // 2), str(y + height // 4), "click", "1")
    _heartbeat_until(t, lambda beat: "ctx-one" in beat["received"], "the context entry reported")

    wait_until(lambda: not _popups(t), 10, "the context menu closed")

    # The same menu at the pointer; its second entry chosen from the keyboard.
    t.display.run("xdotool", "mousemove", "--window", str(window), "300", "300")
    _step(t, "popup-at-pointer")
    wait_until(lambda: _popups(t), 10, "the context menu at the pointer")
    t.display.run("xdotool", "key", "--delay", "150", "Down", "Down", "Return")
    _heartbeat_until(t, lambda beat: "ctx-two" in beat["received"],
                     "the context entry chosen from the keyboard")

    # Neither the window's bar nor the application's has a Quit entry now; Ctrl+Q still quits.
    t.key(window, "ctrl+q")
    code = app.wait_exit()
    check(code == 0, f"the program ended with {code} after Ctrl+Q")


def _step(t, name):
    t.server.route("/step", json.dumps({"name": name}), content_type="application/json")
    report = t.server.report_with("step")
    check(report["step"] == name and report["result"] is None,
          f"step {name} answered {report.get('result')!r}")


def _heartbeat_until(t, predicate, what):
    def beat():
        heartbeat = t.server.report_with("heartbeat")["heartbeat"]
        return heartbeat if predicate(heartbeat) else None
    return wait_until(beat, 15, what)


def _popups(t):
    """Geometries (x, y, width, height) of viewable override-redirect windows: open menus."""
    found = []
    out = t.display.run("xwininfo", "-root", "-children").stdout
    for match in re.finditer(r"^\s+(0x[0-9a-f]+) ", out, re.M):
        info = t.display.run("xwininfo", "-id", match.group(1)).stdout
        if "Override Redirect State: yes" not in info or "IsViewable" not in info:
            continue
        found.append(window_geometry(t.display, match.group(1)))
    return found
