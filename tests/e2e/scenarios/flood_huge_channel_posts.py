"""The local page posts texts one byte longer than the bridge's 64 MiB body limit through its
message channel, four times, a second apart (a frame cannot: the handler is not in its reach,
see flood_frame_huge_posts). Each is measured by its length and dropped before it is
converted or decoded: the UI process holds no more than WebKit's own copy, the probe calls
are answered throughout, memory comes back, and the program and the page live on."""

from attack_run import AttackRun
from memory_watch import MIB

# Measures memory and answer times: run alone (tests/e2e/CMakeLists.txt).
HEAVY = True

POSTS = 4
MESSAGE_MIB = 64
# WebKit hands the UI process each posted string before the program sees it, and its
# JavaScript heap there lets the strings go late: four posts that the program ignores at once
# took the UI process 199 MiB above its start (33 MiB after). Converting one to UTF-8, which
# the program no longer does for a text over the limit, would add 64 MiB while it lasts.
PEAK_BOUND_KIB = 4 * MESSAGE_MIB * MIB
AFTER_BOUND_KIB = 64 * MIB


def run(t):
    attack = AttackRun(t, "huge_channel_poster.js", PEAK_BOUND_KIB, AFTER_BOUND_KIB)
    out = attack.attacked
    print(f"the page posted {out.get('posted')} texts of {out.get('length')} characters")
    attack.expect(out.get("posted") == POSTS and not out.get("failures"),
                  f"the page could not post all {POSTS} texts: {out}")
    attack.finish()
