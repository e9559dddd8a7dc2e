"""A content process that dies leaves no blank window: the document that was shown is loaded
again at the address it had (a page reached by navigation, with its query), and its bridge
answers. When it dies again soon after, the program asks instead of looping, and "Try Again"
loads that page once more."""

import os
import signal

from harness import check, serve_bridge_calls, wait_until, web_processes

X11_TOOLS = ("xdotool",)

WINDOW_MANAGER = True

# Where the first page sends the user: the place that a reload has to keep.
PLACE = "/second.html?step=2"


def title_call_answered(t, where):
    report = t.server.report_with("calls")["calls"]
    call = report["calls"][0]
    check((call["state"], call.get("value")) == ("resolved", "TALVESCO"),
          f"the title call after a load: {call}")
    check(report["href"] == "http://localhost:3000" + where,
          f"the page loaded: {report['href']}, not {where}")


def kill_content(app, before):
    content = wait_until(lambda: [p for p in web_processes(app) if p not in before], 15,
                         "a new web content process")
    os.kill(content[0], signal.SIGKILL)
    return set(before) | set(content)


def shown(t):
    return t.display.run("xdotool", "search", "--onlyvisible", "--name", "TALVESCO").stdout.split()


def run(t):
    serve_bridge_calls(t.server, "/index.html", [("plugin:window|title", None)], next_step=PLACE)
    serve_bridge_calls(t.server, "/second.html", [("plugin:window|title", None)])
    app = t.start_app()
    window = app.window("TALVESCO")
    title_call_answered(t, "/")
    title_call_answered(t, PLACE)

    seen = kill_content(app, [])
    app.wait_stderr(r"content process ended \(it crashed\); loading the page again")
    title_call_answered(t, PLACE)
    check(len(t.server.requested("/index.html")) + len(t.server.requested("/")) == 1,
          "the first page was loaded again")

    # Again at once: a message with a way to try again, and no reload by itself.
    t.server.drain()
    loads = len(t.server.requested("/second.html"))
    seen = kill_content(app, seen)
    app.wait_stderr(r"content process ended \(it crashed\)$")
    wait_until(lambda: len(shown(t)) == 2, 15, "the message beside the window")
    check(len(t.server.requested("/second.html")) == loads, "the page was loaded without asking")
    dialog = [w for w in shown(t) if w != str(window)][0]
    t.display.run("xdotool", "windowactivate", "--sync", dialog)
    t.display.run("xdotool", "key", "--clearmodifiers", "Return")
    title_call_answered(t, PLACE)
    check(shown(t) == [str(window)], f"windows after trying again: {shown(t)}")
    check(app.process.poll() is None, "the program ended")
