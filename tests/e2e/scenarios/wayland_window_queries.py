"""The window and web view queries under Wayland (weston's headless backend and desktop
shell): what differs from X11, each with the answer Wayland gives. A client is not told where
its window is: GDK puts the window's surface at 0,0, and GTK draws the frame itself
(client-side decorations), inside an invisible shadow margin that the compositor knows is no
part of the window. weston's scene graph says where it placed the surface and which part of
it is the window (the opaque frame), in logical pixels. Run once on an output of scale 1 and
once on one of scale 2, where the answers (physical pixels) are twice the logical ones."""

import re

from harness import WaylandDisplay, check

WAYLAND_ONLY = True
SCREEN = "1280x1024x24"
SCREEN_WIDTH, SCREEN_HEIGHT = 1280, 1024


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "window_queries.html")
    _check_run(t, t.display, 1)
    scaled = WaylandDisplay(size=SCREEN, scale=2)
    try:
        _check_run(t, scaled, 2)
    finally:
        for app in t.apps:
            app.close()
        scaled.close()


def _check_run(t, display, scale):
    t.server.drain()
    app = t.start_app(display=display)
    surface = app.window("TALVESCO")
    report = t.server.report_with("queries")
    answers = {}
    for name, settled in report["queries"].items():
        check(settled["state"] == "resolved", f"{name} {settled}")
        answers[name] = settled["value"]

    def expect(name, wanted, why):
        check(answers[name] == wanted, f"scale {scale}: {name} answered {answers[name]!r}, "
                                       f"expected {wanted!r}: {why}")

    check((report["innerWidth"], report["innerHeight"], report["devicePixelRatio"]) ==
          (1280, 800, scale), f"scale {scale}: page area {report['innerWidth']}x"
                              f"{report['innerHeight']} at {report['devicePixelRatio']}")
    left, top, right, bottom = (v * scale for v in _frame_in_surface(display, surface))
    page_width, page_height = 1280 * scale, 800 * scale
    # The frame's place within the surface, which GDK takes to be at 0,0.
    expect("window|outer_position", {"x": left, "y": top}, "the frame within its surface")
    expect("window|outer_size", {"width": right - left, "height": bottom - top},
           "the frame weston was told of, without the shadow")
    check(left > 0 and top > 0, f"scale {scale}: no shadow margin around the frame: {left},{top}")
    frame = answers["window|outer_size"]
    check(frame["width"] == page_width and frame["height"] > page_height,
          f"scale {scale}: the frame {frame} is not the page area with the title and menu bars "
          f"above it")
    expect("window|inner_position", {"x": left, "y": top + frame["height"] - page_height},
           "the page area fills the frame's bottom")
    expect("window|inner_size", {"width": page_width, "height": page_height}, "the page area")
    expect("webview|webview_position", {"x": 0, "y": 0}, "the web view fills the page area")
    expect("webview|webview_size", {"width": page_width, "height": page_height}, "the page area")

    # The headless backend has no pointer, and a Wayland client hears of the pointer only
    # while it is over one of its own surfaces.
    expect("window|cursor_position", {"x": 0, "y": 0}, "no pointer has entered the window")
    # No seat: nothing has the keyboard focus, and weston activates no window.
    expect("window|is_focused", False, "the headless backend has no keyboard")
    # xdg-shell has no stacking requests: GTK cannot keep a window above others, and the main
    # window does not ask.
    expect("window|is_always_on_top", False, "the main window is not kept above")

    # One output; Wayland tells no work area (GDK answers the whole monitor, panel or not)
    # and names no primary monitor (the first one stands for it).
    size = {"width": SCREEN_WIDTH * scale, "height": SCREEN_HEIGHT * scale}
    screen = {"name": "headless", "size": size, "position": {"x": 0, "y": 0},
              "workArea": {"position": {"x": 0, "y": 0}, "size": size}, "scaleFactor": scale}
    for query in ("window|current_monitor", "window|primary_monitor",
                  'window|monitor_from_point {"x":10,"y":10}'):
        expect(query, screen, "weston's headless output")
    expect("window|available_monitors", [screen], "weston's headless output")
    expect('window|monitor_from_point {"x":-50,"y":-50}', None, "outside every output")
    expect("window|scale_factor", scale, "the output's scale")

    # As on X11.
    expect("window|title", "TALVESCO", "the window's title")
    expect("window|theme", "light", "GTK's default without a settings daemon")
    expect("window|get_all_windows", ["main"], "one window")
    expect("webview|get_all_webviews", [{"window_label": "main", "label": "main"}], "one web view")
    for state, value in (("is_visible", True), ("is_minimized", False), ("is_maximized", False),
                         ("is_fullscreen", False), ("is_decorated", True), ("is_resizable", True),
                         ("is_maximizable", True), ("is_minimizable", True),
                         ("is_closable", True), ("is_enabled", True)):
        expect("window|" + state, value, "the window as created")
    print(f"scale {scale}: frame {frame} at {left},{top} in the surface; inner at "
          f"{answers['window|inner_position']}")
    app.close()


def _frame_in_surface(display, surface):
    """(left, top, right, bottom) of the window's frame within its surface, in logical pixels:
    the opaque region of the surface's view in weston's scene graph, less the view's
    position."""
    graph = display.scene_graph()
    view = re.search(rf"surface ID {surface}, top-level window .*\n"
                     r"\s+position: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\n"
                     r"\s+\[opaque: \((-?\d+), (-?\d+)\) -> \((-?\d+), (-?\d+)\)\]", graph)
    check(view, f"no opaque frame for surface {surface} in weston's scene graph:\n{graph}")
    x, y, _, _, left, top, right, bottom = (int(v) for v in view.groups())
    return left - x, top - y, right - x, bottom - y
