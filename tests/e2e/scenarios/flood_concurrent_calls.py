"""A local page starts 5000 plugin:window|title calls at once. Every one settles: answered
with the title, or refused with the in-flight budget's text. The page's probe calls are
answered throughout, memory comes back after the last answer, and the program and the page
live on."""

from attack_run import AttackRun
from memory_watch import MIB

# Measures memory and answer times: run alone (tests/e2e/CMakeLists.txt).
HEAVY = True

CALLS = 5000
TOO_MANY = ("too many calls in flight: a web view may have at most 4096 calls waiting for an "
            "answer")
# At most 4096 calls wait for an answer, a few KiB each with their request and responder;
# the refused ones are let go at once.
PEAK_BOUND_KIB = 96 * MIB
# What the allocator and WebKit keep after the last answer.
AFTER_BOUND_KIB = 32 * MIB


def run(t):
    attack = AttackRun(t, "flood_concurrent_calls.js", PEAK_BOUND_KIB, AFTER_BOUND_KIB)
    out = attack.attacked
    print(f"{CALLS} calls: {out}")
    answered = out.get("values", {}).get("TALVESCO", 0)
    refused = out.get("reasons", {}).get(TOO_MANY, 0)
    attack.expect(out.get("pending") == 0, f"{out.get('pending')} calls still pending after 30 s")
    attack.expect(answered + refused == CALLS,
                  f"of {CALLS} calls {answered} were answered with the title and {refused} "
                  f"refused as too many; the rest: {out}")
    attack.expect(answered > 0, "no call was answered")
    attack.finish()
