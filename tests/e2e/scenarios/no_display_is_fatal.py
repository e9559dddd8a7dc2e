"""Without a display the application cannot be built: the process ends with exit code 101 and
says why on standard error, without any window. On Wayland the display is a compositor socket
that is not there."""

from harness import check

NEEDS_DEVELOPMENT_BUILD = False


def run(t):
    if t.platform == "wayland":
        gone = {"WAYLAND_DISPLAY": "wayland-no-such-socket", "GDK_BACKEND": "wayland"}
    else:
        gone = {"DISPLAY": "", "GDK_BACKEND": "x11"}
    app = t.start_app(extra_env=gone)
    code = app.wait_exit()
    err = app.stderr()
    check(code == 101, f"exit code {code}, expected 101; stderr: {err}")
    check("shell: failed to run the application: " in err, f"stderr: {err}")
    check("cannot open display" in err, f"stderr: {err}")
