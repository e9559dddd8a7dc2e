#!/usr/bin/env python3
"""Runs one end-to-end scenario: scenarios/<name>.py defines run(t) and, optionally,
WINDOW_MANAGER = True to run openbox on the virtual display. With --platform wayland the
program runs under weston instead of Xvfb; a scenario that needs X11 tools lists them in
X11_TOOLS and runs on X11 only, one that WAYLAND_ONLY = True on Wayland only (tests/e2e/
CMakeLists.txt reads both)."""

import argparse
import importlib.util
import os
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness  # noqa: E402
import isolation  # noqa: E402


class Context:
    def __init__(self, args, display, server):
        self.program = args.program
        self.send_close_tool = args.send_close
        self.drag_source_tool = args.drag_source
        self.tools = args.tools
        self.channel_probe = args.channel_probe
        self.development_build = args.development_build.upper() in ("ON", "1", "TRUE", "YES")
        self.display = display
        self.platform = display.platform
        self.server = server
        self.apps = []

    def start_app(self, extra_env=None, home=None, program=None, display=None):
        """The program on the scenario's display, or on `display` (one the scenario made)."""
        return self.start_program(program or self.program, extra_env, home, display)

    def tool(self, name):
        """The path of a test program built beside the end-to-end tools."""
        return os.path.join(self.tools, name)

    def start_program(self, program, extra_env=None, home=None, display=None):
        app = harness.App(program, display or self.display, extra_env, home)
        self.apps.append(app)
        return app

    def send_close(self, window):
        result = self.display.run(self.send_close_tool, str(window))
        harness.check(result.returncode == 0, f"send_wm_delete failed: {result.stderr}")

    def key(self, window, keys):
        self.display.run("xdotool", "windowactivate", "--sync", str(window))
        result = self.display.run("xdotool", "key", "--clearmodifiers", keys)
        harness.check(result.returncode == 0, f"xdotool key {keys} failed: {result.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario")
    parser.add_argument("--program", required=True)
    parser.add_argument("--send-close", required=True)
    parser.add_argument("--drag-source", required=True)
    parser.add_argument("--tools", default=None)
    parser.add_argument("--channel-probe", default=None)
    parser.add_argument("--development-build", default="ON")
    parser.add_argument("--platform", choices=("x11", "wayland"), default="x11")
    args = parser.parse_args()

    isolation.enter_own_namespaces()

    loader = importlib.util.spec_from_file_location("scenario", args.scenario)
    scenario = importlib.util.module_from_spec(loader)
    loader.loader.exec_module(scenario)

    # A scenario that needs a session bus runs inside a private one of its own.
    if getattr(scenario, "SESSION_BUS", False) and not os.environ.get("TALVESCO_E2E_BUS"):
        os.environ["TALVESCO_E2E_BUS"] = "1"
        os.execvp("dbus-run-session", ["dbus-run-session", "--", sys.executable, *sys.argv])

    if getattr(scenario, "NEEDS_DEVELOPMENT_BUILD", True) and \
            args.development_build.upper() not in ("ON", "1", "TRUE", "YES"):
        print("SKIPPED: needs a development build")
        return 0

    size = getattr(scenario, "SCREEN", "1280x1024x24")
    if args.platform == "wayland":
        display = harness.WaylandDisplay(size=size)
    else:
        display = harness.Display(window_manager=getattr(scenario, "WINDOW_MANAGER", False),
                                  size=size)
    server = harness.PageServer()
    context = Context(args, display, server)
    try:
        scenario.run(context)
        for app in context.apps:
            harness.check_sanitizer_reports(app)
        print("PASSED")
        return 0
    except harness.Failure as failure:
        print(f"FAILED: {failure}")
        for app in context.apps:
            print("--- program stderr ---\n" + app.stderr())
        return 1
    except Exception:  # a broken scenario is a failure too, with its trace
        traceback.print_exc()
        return 1
    finally:
        for app in context.apps:
            app.close()
        server.close()
        display.close()


if __name__ == "__main__":
    sys.exit(main())
