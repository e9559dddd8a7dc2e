#!/usr/bin/env python3
"""Runs the program on a virtual display (for machines without one), writes a screenshot of its
window once the page has settled (loaded, or failed to load), says where, and keeps the program
running until it exits or Ctrl+C."""

import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))

from harness import Display, Failure, wait_until  # noqa: E402


def screenshot(display, window, path):
    result = display.run("import", "-window", str(window), path)
    return result.returncode == 0 and os.path.exists(path)


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def main():
    program = os.path.abspath(sys.argv[1])
    out_dir = os.path.dirname(program)
    shot = os.path.join(out_dir, "screenshot.png")
    display = Display(window_manager=True)
    home = tempfile.mkdtemp(prefix="talvesco-run-")
    env = dict(display.env, NO_AT_BRIDGE="1")
    env.setdefault("XDG_RUNTIME_DIR", home)
    candidate = os.path.join(out_dir, "screenshot.tmp.png")
    app = subprocess.Popen([program], env=env)
    try:
        def find_window():
            if app.poll() is not None:
                raise Failure(f"the program exited with {app.returncode}")
            ids = display.run("xdotool", "search", "--onlyvisible", "--name", "^TALVESCO$")
            ids = ids.stdout.split()
            return ids[0] if ids else None

        window = wait_until(find_window, 60, "the TALVESCO window")
        # The page has loaded or failed once the window's picture stops changing.
        last, stable_since, deadline = None, None, time.monotonic() + 60
        while time.monotonic() < deadline:
            if screenshot(display, window, candidate):
                current = digest(candidate)
                if current != last:
                    last, stable_since = current, time.monotonic()
                elif time.monotonic() - stable_since >= 3:
                    break
            time.sleep(0.5)
        os.replace(candidate, shot)
        print(f"Screenshot of the window: {shot}")
        print(f"The program runs on the virtual display {display.name}; Ctrl+C ends it.")
        return app.wait()
    except KeyboardInterrupt:  # Ctrl+C is how one ends a run
        return 0
    except Failure as failure:
        print(f"make run: {failure}", file=sys.stderr)
        return 1
    finally:
        if app.poll() is None:
            app.terminate()
            app.wait(10)
        display.close()
        shutil.rmtree(home, ignore_errors=True)
        if os.path.exists(candidate):
            os.remove(candidate)


if __name__ == "__main__":
    sys.exit(main())
