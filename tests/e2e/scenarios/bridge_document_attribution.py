"""A remote page that the window went to calls a granted command every 15 ms over the message
channel, starts a navigation to the application's own address (answered after 4 s) and keeps
calling until the new document commits. Every one of its calls is refused: a call is judged
by the document that sent it, not by the address being loaded. The application's page then
gets its own calls answered, and no answer meant for the remote document reaches its code.

The program drops every answer for the remote document once it has seen the next one commit
(unit tests hold that for late answers). It learns of the commit from the web process a moment
after the commit happened, so an answer sent in that moment can still land in the new document;
the bridge there finds no such callback and warns, and that is all the page sees of it. With a
call every 15 ms one or two such answers are possible; more means answers leak past the commit."""

import re

from harness import check

ACL = "Command plugin:window|title not allowed by ACL"
SLOW = 4
UNKNOWN_CALLBACK = re.compile(r"Couldn't find callback id \d+\. ")
COMMIT_RACE = 2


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
    foreign = frontend["foreign"]
    check(all(UNKNOWN_CALLBACK.match(text) for text in foreign),
          f"the application's page saw other warnings: {foreign[:3]}")
    check(len(foreign) <= COMMIT_RACE,
          f"{len(foreign)} answers for the remote document reached the next one: {foreign[:3]}")
