"""The menu bar leaves out empty menus: the default menu's Help has no items, so the bar shows
five menus, not six with an empty popup."""

import re

from harness import check, wait_until

# Keys come from xdotool, which needs X11.
X11_TOOLS = ("xdotool",)

WINDOW_MANAGER = True


def open_popups(display):
    """(width, height) of each mapped popup (override-redirect) window bigger than a pixel."""
    found = []
    for line in display.run("xwininfo", "-root", "-children").stdout.splitlines():
        match = re.match(r"\s+(0x[0-9a-f]+) ", line)
        if not match:
            continue
        info = display.run("xwininfo", "-id", match.group(1)).stdout
        if "Map State: IsViewable" in info and "Override Redirect State: yes" in info:
            size = (int(re.search(r"Width: (\d+)", info).group(1)),
                    int(re.search(r"Height: (\d+)", info).group(1)))
            if size != (1, 1):
                found.append(size)
    return found


def run(t):
    t.server.page("/report.js", "report.js")
    t.server.page("/index.html", "basic.html")
    app = t.start_app()
    window = app.window("TALVESCO")
    t.server.report_with("loaded")

    # F10 opens the first menu; Left goes to the menu before, wrapping around from the first
    # to the last. Each menu has a size of its own (the application menu, File, Edit, View,
    # Window); an empty one would be one more step (GTK shows it 50 x 200).
    t.key(window, "F10")
    seen = [wait_until(lambda: open_popups(t.display), 10, "the first menu")]
    while len(seen) < 8:
        t.display.run("xdotool", "key", "Left")
        shown = wait_until(lambda: (p := open_popups(t.display)) and p != seen[-1] and p, 10,
                           "the menu before")
        if shown == seen[0]:
            break
        seen.append(shown)
    check(len(seen) == 5, f"menus in the bar, going left from the first: {seen}")
