"""The window keeps website data between runs: a cookie that a page of the development server
set for a year, a localStorage entry and an IndexedDB record are all there after Ctrl+Q and a
new start with the same home folder."""

import shutil
import tempfile

from harness import check

X11_TOOLS = ("xdotool",)


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "kept_data.html")
    home = tempfile.mkdtemp(prefix="talvesco-e2e-kept-")
    try:
        first = t.start_app(home=home)
        window = first.window("TALVESCO")
        report = t.server.report_with("kept")
        check(report["kept"] == {"cookie": "", "local": None, "record": None},
              f"a new home already had data: {report['kept']}")
        t.key(window, "ctrl+q")
        check(first.wait_exit() == 0, "the first run did not end with 0")

        second = t.start_app(home=home)
        second.window("TALVESCO")
        report = t.server.report_with("kept")
        check(report["kept"] == {"cookie": "kept=cookie-value", "local": "local-value",
                                 "record": "record-value"},
              f"after a restart the page found {report['kept']}")
    finally:
        shutil.rmtree(home, ignore_errors=True)
