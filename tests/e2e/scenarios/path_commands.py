"""The path commands from the page: the desktop's folders in a fresh home, then in a home whose
user-dirs.dirs moves the user folders; the lexical commands and their failures."""

import json
import os
import shutil
import tempfile

from harness import check, serve_bridge_calls

ONE_TO_23 = ", ".join(str(n) for n in range(1, 24))


def directory(number, path=None):
    payload = {"directory": number}
    if path is not None:
        payload["path"] = path
    return ("plugin:path|resolve_directory", payload)


# Every base folder, then the lexical commands: (call, expected state, expected value), where a
# value may be a function of the home folder, the identifier and the program's folder.
def expectations(home, identifier, program_folder, user_dirs, state):
    data = os.path.join(home, "data")
    config = os.path.join(home, "config")
    cache = os.path.join(home, "cache")
    temporary = (os.environ.get("TMPDIR") or "/tmp").rstrip("/") or "/"
    unknown = ("rejected", "unknown path")

    def user(name):
        return ("resolved", os.path.join(home, user_dirs[name])) if name in user_dirs else unknown

    return [
        (directory(1), *user("MUSIC")),
        (directory(2), "resolved", cache),
        (directory(3), "resolved", config),
        (directory(4), "resolved", data),
        (directory(5), "resolved", data),
        (directory(6), *user("DOCUMENTS")),
        (directory(7), *user("DOWNLOAD")),
        (directory(8), *user("PICTURES")),
        (directory(9), *user("PUBLICSHARE")),
        (directory(10), *user("VIDEOS")),
        (directory(11), "resolved", program_folder),
        (directory(12), "resolved", temporary),
        (directory(13), "resolved", os.path.join(config, identifier)),
        (directory(14), "resolved", os.path.join(data, identifier)),
        (directory(15), "resolved", os.path.join(data, identifier)),
        (directory(16), "resolved", os.path.join(cache, identifier)),
        (directory(17), "resolved", os.path.join(state, identifier, "logs")),
        # GLib always knows a desktop folder: ~/Desktop unless user-dirs.dirs names another.
        (directory(18), "resolved", os.path.join(home, user_dirs.get("DESKTOP", "Desktop"))),
        (directory(19), *unknown),
        (directory(20), "resolved", os.path.join(data, "fonts")),
        (directory(21), "resolved", home),
        (directory(22), *unknown),
        (directory(23), *unknown),
        (directory(0), "rejected", "invalid args `directory` for command `resolve_directory`: "
         f"invalid value: 0, expected one of: {ONE_TO_23}"),
        (directory(24), "rejected", "invalid args `directory` for command `resolve_directory`: "
         f"invalid value: 24, expected one of: {ONE_TO_23}"),
        (directory(11, "../x"), "resolved", os.path.join(program_folder, "_up_", "x")),
        (directory(21, "/etc"), "resolved", "/etc"),
        (("plugin:path|resolve", {"paths": ["a", "../b"]}), "resolved",
         os.path.join(os.path.realpath(home), "b")),
        (("plugin:path|normalize", {"path": "/a/b/../c/"}), "resolved", "/a/c/"),
        (("plugin:path|join", {"paths": ["a/", "/b"]}), "resolved", "a/b"),
        (("plugin:path|dirname", {"path": "/"}), "rejected", "path does not have a parent"),
        (("plugin:path|extname", {"path": "a.tar.gz"}), "resolved", "gz"),
        (("plugin:path|extname", {"path": ".bashrc"}), "rejected",
         "path does not have an extension"),
        (("plugin:path|basename", {"path": "/a/b.txt", "ext": ".txt"}), "resolved", "b"),
        (("plugin:path|is_absolute", {"path": "x"}), "resolved", False),
    ]


def run_in(t, home, user_dirs, state_home):
    # The identifier and the program's folder are the program's; the page asks for the first.
    program_folder = os.path.dirname(os.path.realpath(t.program))
    # Without $XDG_STATE_HOME, the state folder is ~/.local/state.
    state = state_home or os.path.join(home, ".local", "state")
    probe = expectations(home, "ID", program_folder, user_dirs, state)
    calls = [("plugin:app|identifier", {})] + [call for call, _, _ in probe]
    t.server.drain()
    serve_bridge_calls(t.server, "/index.html", calls)
    app = t.start_app(extra_env={"XDG_STATE_HOME": state_home}, home=home)
    try:
        app.window("TALVESCO")
        report = t.server.report_with("calls")["calls"]["calls"]
    finally:
        app.close()
    check(report[0]["state"] == "resolved", f"app|identifier: {report[0]}")
    identifier = report[0]["value"]
    expected = expectations(home, identifier, program_folder, user_dirs, state)
    for (call, outcome, value), seen in zip(expected, report[1:]):
        what = f"{call[0]} {json.dumps(call[1])}"
        check((seen["state"], seen.get("value")) == (outcome, value),
              f"{what}: {seen['state']} with {seen.get('value')!r}, "
              f"expected {outcome} with {value!r}")
    check(len(report) == len(calls), f"{len(report)} answers for {len(calls)} calls")


def run(t):
    fresh = tempfile.mkdtemp(prefix="talvesco-e2e-")
    moved = tempfile.mkdtemp(prefix="talvesco-e2e-")
    try:
        run_in(t, fresh, {}, "")
        user_dirs = {"DESKTOP": "Bureau", "MUSIC": "Tunes", "DOCUMENTS": "Papers",
                     "DOWNLOAD": "Incoming", "PICTURES": "Photos", "PUBLICSHARE": "Shared",
                     "VIDEOS": "Films"}
        os.makedirs(os.path.join(moved, "config"))
        with open(os.path.join(moved, "config", "user-dirs.dirs"), "w") as f:
            for name, folder in user_dirs.items():
                f.write(f'XDG_{name}_DIR="$HOME/{folder}"\n')
        run_in(t, moved, user_dirs, os.path.join(moved, "state"))
    finally:
        shutil.rmtree(fresh, ignore_errors=True)
        shutil.rmtree(moved, ignore_errors=True)
