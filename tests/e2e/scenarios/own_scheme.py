"""The shell's own scheme answers every request with 500 and "asset not found: <path>", the
path normalised (query cut, one trailing slash dropped, percent-decoded, empty -> index.html).

The web view shows a page of another origin only the safelisted response headers, so the
"Access-Control-Allow-Origin" value is checked by its effect: the page on http://localhost:3000
(the window's origin text in a development build) may read the answers, a frame on
http://127.0.0.1:3000 may not, while that frame can read the "ipc" scheme (which allows "*").
Together that pins the header to exactly "http://localhost:3000". The only header the page can
see is "Content-Type: text/plain" (no policy header shows)."""

from harness import check

EXPECTED = [
    ("shell://localhost/app.js?v=2", "asset not found: app.js"),
    ("shell://localhost/", "asset not found: index.html"),
    ("shell://localhost", "asset not found: index.html"),
    ("shell://localhost/a%20b/", "asset not found: a b"),
]


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "own_scheme.html")
    t.server.page("/own-scheme", "own_scheme.html")
    app = t.start_app()
    app.window("TALVESCO")

    top = t.server.report_with("top")["top"]
    check(top["origin"] == "http://localhost:3000", f"top page origin {top['origin']}")
    for (address, body), seen in zip(EXPECTED, top["results"]):
        check(seen["address"] == address, f"result order: {seen}")
        check("error" not in seen,
              f"{address}: the page on http://localhost:3000 could not read the answer "
              f"({seen.get('error')}); the origin header does not allow that origin")
        check(seen["status"] == 500, f"{address}: status {seen['status']}, expected 500")
        check(seen["body"] == body, f"{address}: body {seen['body']!r}, expected {body!r}")
        check(seen["headers"] == {"content-type": "text/plain"},
              f"{address}: headers visible to the page {seen['headers']}, expected only "
              f"content-type: text/plain")

    frame = t.server.report_with("frame")["frame"]
    check(frame["origin"] == "http://127.0.0.1:3000", f"frame origin {frame['origin']}")
    control = frame["control"]
    check(control.get("status") == 405,
          f"the frame could not reach the ipc scheme, so the check below means nothing: {control}")
    for (address, _), seen in zip(EXPECTED, frame["results"]):
        check("error" in seen,
              f"{address}: a page on http://127.0.0.1:3000 could read the answer ({seen}); the "
              f"origin header is not the window's origin text http://localhost:3000")
