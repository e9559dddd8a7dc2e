"""A local page makes an image of 30e6 bytes (3000 x 2500; the bridge sends the bytes as a JSON
array of numbers, about 60 MB of text): once, then eight at once in a second run of the
program. The single call is answered within seconds, with the window's main thread free
throughout (probe calls answered within 1 s) and UI memory a small multiple of the payload.
Of eight at once some may be refused by the budget of call data in flight or of image data
held, each with its text; every call settles, nothing crashes and the page lives on. Every
image the page got is closed again, and memory comes back."""

from attack_run import AttackRun, run_rounds
from memory_watch import MIB

# Measures memory and answer times: run alone (tests/e2e/CMakeLists.txt).
HEAVY = True

PAYLOAD_KIB = 30e6 / 1024
WIDTH, HEIGHT = 3000, 2500
IN_FLIGHT = ("too much call data in flight: a web view may have at most 268435456 bytes of "
             "calls waiting for an answer")
IMAGE_DATA = "too much image data: a web view may hold at most 268435456 bytes of images"
# The single call is answered within this (the page gives up on its calls after 30 s).
SINGLE_CALL_SECONDS = 10
# (name, calls at once, peak bound, after bound). One call: WebKit's copy of the 60 MB body, the
# bytes read from it, the decoded bytes and the image held come to six times the payload; ten
# leaves room for the allocator. Eight at once: WebKit hands the UI process every body (8 x
# 60 MB) before the program sees them, the calls admitted hold at most 256 MiB in flight and
# the images held at most 8 x 30 MB: under 1 GiB. Afterwards (every image closed) what the
# allocator and WebKit keep.
ROUNDS = [("one call", 1, 10 * PAYLOAD_KIB, 48 * MIB),
          ("eight at once", 8, 1024 * MIB, 48 * MIB)]


def check_outcomes(attack, calls):
    out = attack.attacked
    outcomes = out.get("outcomes", [])
    print(f"{calls} call(s) at once: " + "; ".join(
        f"{o['state']} {o.get('value')!r} after {o.get('ms')} ms" for o in outcomes))
    attack.expect(len(outcomes) == calls, f"the page made {len(outcomes)} calls: {out}")
    for o in outcomes:
        admitted = o["state"] == "resolved" and isinstance(o["value"], int)
        refused = o["state"] == "rejected" and o["value"] in (IN_FLIGHT, IMAGE_DATA)
        attack.expect(admitted or refused, f"a call settled as {o}")
    rids = [o["value"] for o in outcomes if o["state"] == "resolved"]
    attack.expect(rids, "no call made an image")
    if calls == 1 and rids:
        attack.expect(outcomes[0]["ms"] <= SINGLE_CALL_SECONDS * 1000,
                      f"the call took {outcomes[0]['ms']} ms")
    if rids:
        attack.expect(out.get("size") == {"state": "resolved",
                                          "value": {"width": WIDTH, "height": HEIGHT}},
                      f"the size of image {rids[0]}: {out.get('size')}")
        attack.expect(out["closed"]["resolved"] == len(rids),
                      f"closing the {len(rids)} images: {out['closed']}")


def one_round(t, entry):
    _, calls, peak_bound, after_bound = entry
    attack = AttackRun(t, "large_image_payloads.js", peak_bound, after_bound,
                       settings={"calls": calls})
    check_outcomes(attack, calls)
    attack.finish()


def run(t):
    run_rounds(t, ROUNDS, lambda entry: one_round(t, entry))
