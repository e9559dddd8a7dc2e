"""One instance per session: with a session bus, a second start brings the running window
forward and exits 0 without a window of its own; the first keeps its page and its bridge.
Without a bus (every other scenario) each start runs on its own. On Wayland a client can
neither minimise another's window from outside nor raise its own without the compositor's
consent (weston has no activation protocol): there the second start exits 0 and leaves the
one window as it was."""

import os

from harness import check, serve_bridge_calls, wait_until

WINDOW_MANAGER = True
SESSION_BUS = True


def shown(t):
    return t.display.windows("TALVESCO")


def run(t):
    bus = {"DBUS_SESSION_BUS_ADDRESS": os.environ["DBUS_SESSION_BUS_ADDRESS"]}
    serve_bridge_calls(t.server, "/index.html", [("plugin:window|title", None)])
    first = t.start_app(extra_env=bus)
    window = first.window("TALVESCO")
    check(t.server.report_with("calls")["calls"]["calls"][0]["value"] == "TALVESCO",
          "the first instance's bridge")

    if t.platform == "x11":
        t.display.run("xdotool", "windowminimize", "--sync", str(window))
        wait_until(lambda: window not in shown(t), 10, "the minimised window")

    second = t.start_app(extra_env=bus, home=first.home)
    code = second.wait_exit(20)
    check(code == 0, f"the second start ended with {code}; stderr: {second.stderr()}")
    wait_until(lambda: window in shown(t), 10, "the first window brought forward")
    check(first.process.poll() is None, "the first instance ended")
    check(shown(t) == [window], f"windows named TALVESCO: {shown(t)}")
