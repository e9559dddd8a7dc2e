"""Emitted payloads reach listeners with their keys in the order the page wrote them, nested
objects and large payloads (decoded off the main thread, their byte arrays kept as bytes)
included: what JSON.parse and JSON.stringify keep, the shell keeps too."""

from harness import check


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/events.js", "events.js", content_type="text/javascript")
    t.server.page("/index.html", "key_order.html")
    app = t.start_app()
    app.window("TALVESCO")
    out = t.server.report_with("keyOrder", timeout=30)["keyOrder"]
    check("failed" not in out, f"the page failed: {out}")
    check(out["small"] == '{"b":1,"a":2,"c":{"z":1,"y":2},"list":[{"q":1,"p":2}]}',
          f"the small payload came back as {out['small']}")
    check(out["large"] == out["sentLarge"],
          f"the large payload came back changed: {(out['large'] or '')[:80]}...")
