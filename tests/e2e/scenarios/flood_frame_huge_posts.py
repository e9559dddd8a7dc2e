"""A frame of another origin (without the invoke key) posts call messages one byte longer than
the bridge's 64 MiB body limit straight to the web view's message handler, four times, a second
apart. The program drops each unread: the UI process holds no more than WebKit's own copy of
a message, the page's probe calls are answered throughout, memory comes back and the program
and the page live on. When the handler is not visible to the frame at all, the attack cannot
start, which the run reports."""

from attack_run import AttackRun
from memory_watch import MIB

# Measures memory and answer times: run alone (tests/e2e/CMakeLists.txt).
HEAVY = True

POSTS = 4
MESSAGE_MIB = 64
# WebKit hands the UI process each posted string before the program sees it, and its
# JavaScript heap there lets the strings go late: four such posts that the program ignores
# at once (an object, not a text) took the UI process 199 MiB above its start (after: 33 MiB).
# The program's own conversion of one message to UTF-8 adds 64 MiB while it lasts.
PEAK_BOUND_KIB = 5 * MESSAGE_MIB * MIB
# What WebKit's heap and the allocator keep after the messages are gone (33 MiB measured).
AFTER_BOUND_KIB = 64 * MIB
KEY_LINE = r"wrong invoke key"


def run(t):
    attack = AttackRun(t, None, PEAK_BOUND_KIB, AFTER_BOUND_KIB,
                       frame=("/huge_poster", "huge_poster.js"))
    frame = attack.attacked
    attack.expect(frame["state"] == "resolved", f"the frame did not report: {frame}")
    seen = frame.get("value") or {}
    if seen.get("handler") is False:
        print("the message handler is not visible to the frame: nothing could be posted")
    else:
        print(f"the frame posted {seen.get('posted')} messages of {seen.get('length')} characters")
        attack.expect(seen.get("posted") == POSTS and not seen.get("failures"),
                      f"the frame could not post all {POSTS} messages: {seen}")
        lines = attack.app.stderr_lines(KEY_LINE)
        attack.expect(len(lines) <= POSTS, f"{len(lines)} wrong-key lines for {POSTS} messages")
    attack.finish()
