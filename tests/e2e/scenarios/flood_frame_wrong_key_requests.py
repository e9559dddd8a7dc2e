"""A frame of another origin sends 1000 bridge-scheme requests of 1 MiB each with the bridge's
headers and a wrong invoke key, all at once. Each is closed at once as a failed load (the
frame's fetch rejects, nothing answers it) without its body being read, so the UI process
holds none of them; the wrong-key line on standard error stands for many calls at a time
instead of one each. The page's probe calls are answered throughout, memory comes back and
the program and the page live on."""

from attack_run import AttackRun
from memory_watch import MIB

# Measures memory and answer times: run alone (tests/e2e/CMakeLists.txt).
HEAVY = True

REQUESTS = 1000
FORGED_KEY = "AAAAAAAAAAAAAAAAAAAA"
KEY_LINE = r"wrong invoke key"
# The frame's run lasts a few seconds; a line per interval with the count of its calls makes a
# handful, one per call would make a thousand.
MOST_KEY_LINES = 10
# WebKit hands the UI process each request with its body; closed at once, unread, they cost
# little: the same 1000 requests of 1 MiB sent to the shell's own scheme (which answers at once
# without reading a body) took the UI process 13 MiB above its start.
PEAK_BOUND_KIB = 64 * MIB
# What the allocator and WebKit keep after the requests are gone (4 to 9 MiB measured so).
AFTER_BOUND_KIB = 32 * MIB


def run(t):
    attack = AttackRun(t, None, PEAK_BOUND_KIB, AFTER_BOUND_KIB,
                       frame=("/wrong_key_requester", "wrong_key_requester.js"))
    frame = attack.attacked
    attack.expect(frame["state"] == "resolved", f"the frame did not report: {frame}")
    settled = (frame.get("value") or {}).get("settled", {})
    print(f"the frame's requests: {settled}")
    attack.expect(settled.get("rejected") == REQUESTS and settled.get("resolved") == 0,
                  f"of {REQUESTS} requests with a wrong key, {settled.get('rejected')} failed to "
                  f"load, {settled.get('resolved')} were answered and {settled.get('pending')} "
                  f"were still pending after 15 s")

    lines = attack.app.stderr_lines(KEY_LINE)
    print(f"{len(lines)} wrong-key lines, the first: {lines[:1]}")
    attack.expect(1 <= len(lines) <= MOST_KEY_LINES,
                  f"{len(lines)} wrong-key lines for {REQUESTS} calls (expected 1 to "
                  f"{MOST_KEY_LINES}): {lines[:3]}")
    attack.expect(FORGED_KEY not in attack.app.stderr(), "standard error shows the received key")
    attack.finish()
