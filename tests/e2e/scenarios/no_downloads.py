"""Nothing is ever saved by a download: a link with a download attribute and a link to a
response with "Content-Disposition: attachment", both clicked with a real pointer click
(XTest), and the same started from script (a download link clicked by script, a frame whose
document is an attachment), write no file anywhere under the program's home folder (neither
the files' names nor their contents appear, ~/Downloads stays empty), and the page stays."""

import os
import secrets
import time

from harness import check, click_until_confirmed, heartbeat

X11_TOOLS = ("xdotool", "xwininfo")

QUIET = 2.0  # seconds in which a download would have written its file



def run(t):
    # Contents that exist nowhere else, so a saved copy is found whatever its name.
    token = "download-" + secrets.token_hex(16)
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/clicks.js", "clicks.js", content_type="text/javascript")
    t.server.page("/index.html", "no_downloads.html")
    t.server.route("/file.txt", token + " file\n", "text/plain")
    t.server.route("/attachment", token + " attachment\n", "text/plain", headers=[
        ("Content-Disposition", 'attachment; filename="attached.txt"')])
    app = t.start_app()
    window = app.window("TALVESCO")
    layout = t.server.report_with("layout")

    for target in ("download", "attachment", "scripted"):
        click_until_confirmed(t.display, t.server, window, layout, target)
        time.sleep(QUIET)  # a download would write its file in this time

        beat = heartbeat(t.server)
        check(beat["documentId"] == layout["documentId"] and beat["href"] == layout["href"],
              f"after '{target}' the window shows {beat['href']} (another document: "
              f"{beat['documentId'] != layout['documentId']})")
        files = [f for f in app.files() if f != "stderr.txt"]
        saved = [f for f in files
                 if any(part in os.path.basename(f) for part in
                        ("saved", "attached", "scripted", "file.txt", "attachment",
                         "download"))]
        check(saved == [], f"after '{target}' the home folder has {saved}")
        holding = [f for f in app.files_containing(token.encode()) if f != "stderr.txt"]
        check(holding == [], f"after '{target}' files hold the downloaded text: {holding}")
        downloads = os.path.join(app.home, "Downloads")
        held = os.listdir(downloads) if os.path.isdir(downloads) else []
        check(held == [], f"after '{target}' ~/Downloads holds {held}")
