"""Without a display the application cannot be built: the process ends with exit code 101 and
says why on standard error, without any window."""

from harness import check

NEEDS_DEVELOPMENT_BUILD = False


def run(t):
    app = t.start_app(extra_env={"DISPLAY": "", "GDK_BACKEND": "x11"})
    code = app.wait_exit()
    err = app.stderr()
    check(code == 101, f"exit code {code}, expected 101; stderr: {err}")
    check("shell: failed to run the application: " in err, f"stderr: {err}")
    check("cannot open display" in err, f"stderr: {err}")
