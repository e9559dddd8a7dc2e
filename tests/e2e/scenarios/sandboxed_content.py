"""The page's content process runs in WebKit's bubblewrap sandbox: other namespaces than the
program's, and a file in the user's home that the program sees is not there for it."""

import os

from harness import check, serve_bridge_calls, wait_until, web_processes


def run(t):
    serve_bridge_calls(t.server, "/index.html", [("plugin:window|title", None)])
    app = t.start_app()
    secret = os.path.join(app.home, "secret.txt")
    with open(secret, "w") as f:
        f.write("not for the page\n")
    app.window("TALVESCO")
    check(t.server.report_with("calls")["calls"]["calls"][0]["value"] == "TALVESCO",
          "the bridge in the sandbox")

    content = wait_until(lambda: web_processes(app), 10, "the web content process")[0]
    program = app.process.pid
    # (Run as root, bubblewrap keeps the user namespace; mount and process ones are its own.)
    for namespace in ("mnt", "pid"):
        ours = os.readlink(f"/proc/{program}/ns/{namespace}")
        theirs = os.readlink(f"/proc/{content}/ns/{namespace}")
        check(ours != theirs, f"the content process shares the {namespace} namespace: {ours}")
    check(os.path.exists(f"/proc/{program}/root{secret}"), "the program does not see the file")
    check(not os.path.exists(f"/proc/{content}/root{secret}"),
          "the content process sees a file in the user's home")
