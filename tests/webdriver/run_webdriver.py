#!/usr/bin/python3
"""WebDriver sessions with the real program. WebKitWebDriver starts it the way it starts a
WebKitGTK browser, and a standard WebDriver client (Debian's python3-selenium) drives it
against pages served on localhost:3000, on a private virtual display.

    session                 a development build: navigation, elements, typing, clicks, scripts
                            that call the bridge, a shell://resize event after WebDriver
                            resizes the window, a screenshot; the session ends and the program
                            exits 0.
    driver_goes_away        the program ends with its session when the driver dies.
    release_refuses         a release build refuses to start for a session.
"""

import argparse
import ctypes
import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import traceback
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import harness  # noqa: E402
import isolation  # noqa: E402
from harness import Failure, check, wait_until  # noqa: E402

RECORD_EXIT = os.path.join(HERE, "record_exit.sh")
PAGES = os.path.join(HERE, "pages")
CLIENT = os.path.join(HERE, "..", "..", "client", "talvesco.js")
BROWSER_NAME = "TALVESCO"
PR_SET_CHILD_SUBREAPER = 36

# Calls through the page's client library, as a web developer's test would make them.
CALLS = """
const done = arguments[arguments.length - 1]
const settle = (promise) => promise.then((value) => ({ resolved: value }),
                                         (error) => ({ rejected: String(error) }))
import('/talvesco.js').then(async (shell) => done({
  title: await settle(shell.invoke('plugin:window|title')),
  joined: await settle(shell.invoke('plugin:path|join', { paths: ['invoices', '2024', 'march.json'] })),
  refused: await settle(shell.invoke('plugin:window|set_title', { value: 'changed' }))
}), (error) => done({ importFailed: String(error) }))
"""

LISTEN_TO_RESIZES = """
const done = arguments[arguments.length - 1]
window.resizes = []
import('/talvesco.js')
  .then((shell) => shell.listen('shell://resize', (event) => window.resizes.push(event.payload)))
  .then(() => done('listening'), (error) => done(String(error)))
"""

RESIZES_AND_VIEWPORT = """
return { resizes: window.resizes, viewport: { width: innerWidth, height: innerHeight } }
"""


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class DriverRun:
    """WebKitWebDriver on a free local port. It starts the program for each session through
    record_exit.sh, with the home folder and display of the end-to-end tests."""

    def __init__(self, driver_binary, program, display):
        self.home = tempfile.mkdtemp(prefix="talvesco-webdriver-")
        self.exit_path = os.path.join(self.home, "exit-status")
        self.stderr_path = os.path.join(self.home, "program-stderr.txt")
        self.log_path = os.path.join(self.home, "driver-log.txt")
        env = harness.program_environment(display, self.home)
        env.update(TALVESCO_WEBDRIVER_PROGRAM=os.path.abspath(program),
                   TALVESCO_WEBDRIVER_EXIT=self.exit_path,
                   TALVESCO_WEBDRIVER_STDERR=self.stderr_path)
        self.url = f"http://127.0.0.1:{free_port()}"
        self._log = open(self.log_path, "wb")
        self.process = subprocess.Popen(
            [driver_binary, "--port=" + self.url.rsplit(":", 1)[1]], env=env, cwd=self.home,
            stdout=subprocess.DEVNULL, stderr=self._log)
        wait_until(self._answers, 20, "WebKitWebDriver to answer")

    def _answers(self):
        if self.process.poll() is not None:
            raise Failure("WebKitWebDriver ended:\n" + self.log())
        try:
            with urllib.request.urlopen(self.url + "/status", timeout=2) as answer:
                return answer.status == 200
        except OSError:
            return False

    def options(self):
        # What a web developer gives: the program, "--automation", and the browser's name.
        from selenium import webdriver
        options = webdriver.WebKitGTKOptions()
        options.binary_location = RECORD_EXIT
        options.add_argument("--automation")
        options.set_capability("browserName", BROWSER_NAME)
        return options

    def new_session(self):
        from selenium import webdriver
        return webdriver.Remote(command_executor=self.url, options=self.options())

    def program_exit(self, timeout=30):
        def status():
            try:
                with open(self.exit_path) as f:
                    return f.read().strip()
            except FileNotFoundError:
                return None
        return int(wait_until(status, timeout, "the program to exit"))

    def program_stderr(self):
        return read_text(self.stderr_path)

    def log(self):
        self._log.flush()
        return read_text(self.log_path)

    def stop(self):
        harness.stop_process(self.process, grace=10)

    def close(self):
        self.stop()
        self._log.close()
        shutil.rmtree(self.home, ignore_errors=True)


def read_text(path):
    try:
        with open(path, errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


def png_size(png):
    check(png[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is no PNG")
    return struct.unpack(">II", png[16:24])


def png_pixel(png, x, y):
    """The (r, g, b) of one pixel, read by ImageMagick."""
    out = subprocess.run(["convert", "png:-", "-crop", f"1x1+{x}+{y}", "-depth", "8", "rgb:-"],
                         input=png, capture_output=True, check=True).stdout
    return tuple(out[:3])


def serve_pages(server):
    for path, name, kind in (("/index.html", os.path.join(PAGES, "index.html"), "text/html"),
                             ("/invoices.html", os.path.join(PAGES, "invoices.html"), "text/html"),
                             ("/talvesco.js", CLIENT, "text/javascript")):
        with open(name, "rb") as f:
            server.route(path, f.read(), kind + "; charset=utf-8")


def title_between_loads(driver):
    """The page's title, or None while the link's navigation unloads the page: the driver then
    answers a title query with an error of the unloaded frame (seen on two cores: "Callback was
    not called before the unload event")."""
    from selenium.common.exceptions import NoSuchFrameException
    try:
        return driver.title
    except NoSuchFrameException:
        return None


def drive(driver):
    from selenium.webdriver.common.by import By

    check(driver.capabilities.get("browserName") == BROWSER_NAME,
          f"the session drives {driver.capabilities}")

    # Navigation: an address, then a link.
    driver.get("http://localhost:3000/")
    check(driver.title == "Start", f"first page: {driver.title!r}")
    driver.find_element(By.ID, "to-invoices").click()
    wait_until(lambda: title_between_loads(driver) == "Invoices", 20, "the invoices page")
    check(driver.current_url == "http://localhost:3000/invoices.html", driver.current_url)

    # Elements, typing and a click.
    driver.find_element(By.ID, "customer").send_keys("Ana López")
    driver.find_element(By.CSS_SELECTOR, "#invoice button[type=submit]").click()
    saved = driver.find_element(By.ID, "saved").text
    check(saved == "Saved for Ana López", f"after the click the page says {saved!r}")

    # The bridge, with the access table of the main window applied.
    answers = driver.execute_async_script(CALLS)
    expected = {
        "title": {"resolved": "TALVESCO"},
        "joined": {"resolved": "invoices/2024/march.json"},
        "refused": {"rejected": "Command plugin:window|set_title not allowed by ACL"},
    }
    check(answers == expected, f"bridge calls answered {answers}")

    # A native event after WebDriver's window command: the page's listener hears the new size.
    check(driver.execute_async_script(LISTEN_TO_RESIZES) == "listening", "listen failed")
    driver.set_window_size(1000, 700)

    def resized():
        seen = driver.execute_script(RESIZES_AND_VIEWPORT)
        last = seen["resizes"][-1] if seen["resizes"] else None
        return seen if last == seen["viewport"] and last["width"] == 1000 else None
    seen = wait_until(resized, 20, "a shell://resize event with the new width")
    size = driver.get_window_size()
    check(size == {"width": 1000, "height": 700}, f"WebDriver reads the window as {size}")
    viewport = seen["viewport"]

    # A screenshot of the page. WebKitGTK answers with the last frame the view showed, which
    # right after a navigation or a resize can still be an earlier one: wait for this page.
    def screenshot():
        png = driver.get_screenshot_as_png()
        shows_page = (png_size(png) == (viewport["width"], viewport["height"]) and
                      png_pixel(png, 60, 60) == (0, 128, 255))
        return png if shows_page else None
    wait_until(screenshot, 20, f"a {viewport} screenshot with the swatch")


def session(t):
    serve_pages(t.server)
    run = t.driver_run(t.program)
    driver = run.new_session()
    try:
        drive(driver)
    except BaseException:
        driver.quit()
        raise
    driver.quit()
    code = run.program_exit()
    check(code == 0, f"the program exited with {code}")


def driver_goes_away(t):
    serve_pages(t.server)
    run = t.driver_run(t.program)
    driver = run.new_session()
    driver.get("http://localhost:3000/invoices.html")
    check(driver.title == "Invoices", f"page: {driver.title!r}")
    # A driver that dies takes the session with it; the program started for that session
    # ends by itself rather than stay behind with its window open.
    run.process.kill()
    run.process.wait(10)
    code = run.program_exit()
    check(code == 0, f"the program exited with {code}")


def release_refuses(t):
    run = t.driver_run(t.release_program)
    outcome = {}

    def ask_for_session():
        try:
            outcome["session"] = run.new_session()
        except Exception as error:  # the request fails once the driver is gone
            outcome["error"] = error

    asking = threading.Thread(target=ask_for_session, daemon=True)
    asking.start()
    code = run.program_exit()
    check(code == 101, f"the release build exited with {code}")
    check("shell: a release build accepts no WebDriver session" in run.program_stderr(),
          "no refusal on standard error:\n" + run.program_stderr())
    # WebKitWebDriver does not notice that the program it started has ended and keeps the
    # request waiting; stopping it ends the request.
    run.stop()
    asking.join(30)
    check(not asking.is_alive(), "the session request did not end with the driver")
    check("session" not in outcome, "a release build gave a session")


SCENARIOS = {"session": session, "driver_goes_away": driver_goes_away,
             "release_refuses": release_refuses}


class Context:
    def __init__(self, args, display, server):
        self.driver_binary = args.driver
        self.program = args.program
        self.release_program = args.release_program
        self.display = display
        self.server = server
        self.runs = []

    def driver_run(self, program):
        run = DriverRun(self.driver_binary, program, self.display)
        self.runs.append(run)
        return run


def end_leftovers(keep):
    """Ends what the sessions left behind: WebKitWebDriver kills only the wrapper it started
    when a session fails, and the program below it then comes to this process (a subreaper)."""
    for pid in harness.descendants(os.getpid()):
        if pid in keep:
            continue
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--driver", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--release-program", required=True)
    args = parser.parse_args()
    isolation.enter_own_namespaces()
    if not os.path.isfile(args.driver):
        print("FAILED: WebKitWebDriver is missing (Debian's webkit2gtk-driver; `make deps` "
              "installs it)")
        return 1
    try:
        import selenium  # noqa: F401
    except ImportError:
        print(f"FAILED: {sys.executable} has no selenium (Debian's python3-selenium; `make deps` "
              "installs it)")
        return 1

    ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    display = harness.Display()
    server = harness.PageServer()
    context = Context(args, display, server)
    passed = False
    try:
        SCENARIOS[args.scenario](context)
        passed = True
        print("PASSED")
    except Failure as failure:
        print(f"FAILED: {failure}")
    except Exception:  # a broken scenario, or the client's own error, fails with its trace
        traceback.print_exc()
    finally:
        for run in context.runs:
            if not passed:
                print("--- program stderr ---\n" + run.program_stderr())
                print("--- WebKitWebDriver ---\n" + run.log())
            run.close()
        end_leftovers({p.pid for p in (display.xvfb, display.wm) if p})
        server.close()
        display.close()
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main())
