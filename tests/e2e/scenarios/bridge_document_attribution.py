"""A remote page that the window went to calls a granted command every 15 ms over the message
channel, starts a navigation to the application's own address (answered after 4 s) and keeps
calling until the new document commits. Every one of its calls is refused: a call is judged
by the document that sent it, not by the address being loaded. The application's page then
gets its own calls answered, and no answer meant for the remote document reaches it."""

from harness import check

ACL = "Command plugin:window|title not allowed by ACL"
SLOW = 4


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.redirect("/", "http://127.0.0.1:3000/remote")
    t.server.page("/remote", "attribution_remote.html",
                  headers=[("Content-Security-Policy", "connect-src 'self'")])
    t.server.page("/slow-frontend", "attribution_frontend.html", delay=SLOW)
    app = t.start_app()
    app.window("TALVESCO")

    remote = t.server.report_with("remote", timeout=SLOW + 20)
    check(remote["href"] == "http://127.0.0.1:3000/remote", f"tally from {remote['href']}")
    tally = remote["remote"]
    check(tally["other"] == [], f"calls of the remote page were not refused: {tally['other'][:5]}")
    # About 260 calls fall in the 4 s while the navigation is pending.
    during = tally["refused"] - tally["callsBeforeNavigation"]
    check(during >= 150,
          f"only {during} calls were refused while the navigation was pending ({tally})")
    frontend = t.server.report_with("frontend", timeout=20)["frontend"]
    check(frontend["href"] == "http://localhost:3000/slow-frontend", f"frontend at {frontend}")
    check(frontend["title"] == {"state": "resolved", "value": "TALVESCO"},
          f"the application's page got {frontend['title']}")
    check(frontend["foreign"] == [],
          f"answers for the remote document reached the next one: {frontend['foreign'][:3]}")
