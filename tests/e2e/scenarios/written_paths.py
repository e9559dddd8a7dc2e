"""What the program writes under a fresh home during a run against the development server
(a page that stores a cookie, a localStorage entry and an IndexedDB record, then Ctrl+Q):
only known paths, all under the XDG data and cache folders named after the identifier. The
same page in an incognito window writes nothing there. A new path fails this test: add it to
KNOWN only once it is understood."""

import re

from harness import check

X11_TOOLS = ("xdotool",)

IDENTIFIER = "com.orsolane.talvesco"
# The harness's own capture of the program's standard error.
HARNESS_FILES = {"stderr.txt"}
# Every path a run may write, relative to the home folder (XDG_DATA_HOME is home/data,
# XDG_CACHE_HOME home/cache and XDG_RUNTIME_DIR home/runtime in these tests).
DATA = rf"data/{re.escape(IDENTIFIER)}/webview/"
CACHE = rf"cache/{re.escape(IDENTIFIER)}/webview/"
SQLITE = r"(-shm|-wal)?"
KNOWN = [re.compile(pattern) for pattern in (
    # The website data: cookies, local storage, IndexedDB, the storage and media-key salts.
    DATA + r"cookies\.sqlite" + SQLITE,
    DATA + r"localstorage/http_localhost_3000\.localstorage" + SQLITE,
    DATA + r"databases/indexeddb/v1/http_localhost_3000/[0-9A-F]{64}/IndexedDB\.sqlite3" + SQLITE,
    DATA + r"storage/salt",
    DATA + r"storage/[A-Za-z0-9_-]+/[A-Za-z0-9_-]+/origin",
    DATA + r"mediakeys/v1/salt",
    # The caches: HTTP, Cache Storage, and the HSTS list.
    CACHE + r"WebKitCache/Version \d+/salt",
    CACHE + r"WebKitCache/Version \d+/(Records|Blobs)/.+",
    CACHE + r"CacheStorage/salt",
    CACHE + r"hsts-storage\.sqlite" + SQLITE,
    # Shaders that Mesa compiled for the page's rendering (software GL here). Mesa writes each
    # to "<name>.tmp" and renames it; a web process that ends mid-write leaves the .tmp behind.
    rf"cache/{re.escape(IDENTIFIER)}/mesa_shader_cache/(index|[0-9a-f]{{2}}/[0-9a-f]{{38}}(\.tmp)?)",
    # The session's runtime folder, emptied when the user logs out: the sandbox's description
    # that WebKit leaves for the desktop, and dconf's view of the settings GTK reads.
    r"runtime/\.flatpak/webkit-\d+-\d+/bwrapinfo\.json",
    r"runtime/dconf/user",
)]


def written(t, program):
    t.server.page("/probe.js", "probe.js", content_type="text/javascript")
    t.server.page("/index.html", "kept_data.html")
    app = t.start_program(program)
    window = app.window("TALVESCO")
    report = t.server.report_with("kept")
    check(report.get("stored"), f"the page did not store its data: {report}")
    t.key(window, "ctrl+q")
    check(app.wait_exit() == 0, "the program did not end with 0")
    return [path for path in app.files() if path not in HARNESS_FILES]


def run(t):
    files = written(t, t.program)
    print("written:\n  " + "\n  ".join(files))
    unknown = [path for path in files if not any(p.fullmatch(path) for p in KNOWN)]
    check(not unknown, "paths written that are not known: " + ", ".join(unknown))
    kept = [path for path in files if not path.startswith("runtime/")]
    check(all(path.startswith((f"data/{IDENTIFIER}/", f"cache/{IDENTIFIER}/")) for path in kept),
          f"paths outside the application's folders: {kept}")
    check(any("cookies.sqlite" in path for path in kept), "the run kept no cookies")

    # Compiled GL shaders say nothing of the pages shown; they are the one cache an incognito
    # window shares with the others.
    incognito = [path for path in written(t, t.tool("incognito_program"))
                 if not path.startswith("runtime/") and "/mesa_shader_cache/" not in path]
    check(not incognito, f"an incognito window wrote: {incognito}")
