"""No page code ever sees the invoke key. The page first searches everything of the bridge it
can reach (members, function sources, window properties) for anything shaped like the key,
then replaces fetch, Headers, Request, XMLHttpRequest, JSON, the events and event methods
that could carry the message channel's texts and the other built-ins a transport could use,
and puts setters and a toJSON getter on Object.prototype and Array.prototype. Its calls still
work, none of the replaced built-ins is ever called by the bridge, and nothing the watched
hooks receive looks like the key; on the bridge scheme and, with a policy that blocks it, on
the message channel. The page has no message handler of its own (it lives in a script world
of the bridge's), cannot get the channel's relay by asking for it as that world does, and
hears none of the channel's events."""

from harness import check

ACL = "Command {} not allowed by ACL"


def run(t):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "bridge_key_secrecy.html")
    t.server.page("/channel", "bridge_key_secrecy.html",
                  headers=[("Content-Security-Policy", "connect-src 'self'")])
    app = t.start_app()
    app.window("TALVESCO")

    for route, href in (("bridge scheme", "http://localhost:3000/"),
                        ("message channel", "http://localhost:3000/channel")):
        out = t.server.report_with("secrecy", timeout=40)["secrecy"]
        where = f"{href} ({route})"
        check(out["href"] == href, f"page {out['href']}, expected {href}")
        check(out["visibleFindings"] == 0,
              f"{where}: the page can see key-shaped texts of the bridge: {out['found']}")
        check(out["pageHandler"] == "undefined",
              f"{where}: the page sees window.webkit ({out['pageHandler']})")
        check(out["relayOffers"] == [],
              f"{where}: the page was handed the message channel's relay: {out['relayOffers']}")
        check(out["heardEvents"] == [],
              f"{where}: the page heard the message channel's events: {out['heardEvents']}")
        check(out["replaceFailures"] == [],
              f"{where}: the page could not replace: {out['replaceFailures']}")

        results = out["results"]
        expected = {
            "title": "resolved: TALVESCO",
            "version with headers": "resolved: 1.0.0",
            "set_title": "rejected: " + ACL.format("plugin:window|set_title"),
            "print": "rejected: " + ACL.format("plugin:webview|print"),
            "title again": "resolved: TALVESCO",
        }
        for name, value in expected.items():
            check(results[name] == value,
                  f"{where}: call '{name}' gave {results[name]!r}, expected {value!r}")
        check(results["title with bytes"].startswith("rejected: invalid args `label`"),
              f"{where}: title with bytes gave {results['title with bytes']!r}")

        check(out["keptCalls"] == [],
              f"{where}: the bridge called built-ins that the page had replaced: "
              f"{sorted(set(out['keptCalls']))}")
        check(out["found"] == [], f"{where}: page code saw key-shaped texts: {out['found']}")

        # The watching itself worked: the hooks saw the bridge's own traffic.
        watched = out["watchedCalls"]
        check(watched.get("Map.set", 0) >= 12,
              f"{where}: the callback registry was not watched: {watched}")
        if route == "bridge scheme":
            check(watched.get("Response.json", 0) >= 1 and watched.get("Promise.then", 0) >= 1,
                  f"{where}: the scheme answers were not watched: {watched}")
        else:
            check(watched.get("console.warn", 0) == 1,
                  f"{where}: the calls did not move to the message channel once: {watched}")
