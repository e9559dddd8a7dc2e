"""A local page keeps making images until one is refused: one-pixel images, 500 calls at a
time, meet the budget of 10000 resources; images of 8e6 bytes, one at a time, meet the budget
of 256 MiB of image data after 33. Each refusal has its budget's text, the page keeps every
image it holds (the first still answers its size, every one closes), and after closing some a
new one is made again. The page's probe calls are answered throughout, memory comes back once
every image is closed, and the program and the page live on. Each round has a program of its
own."""

from attack_run import AttackRun, run_rounds
from memory_watch import MIB

# Measures memory and answer times: run alone (tests/e2e/CMakeLists.txt).
HEAVY = True

PAYLOAD_KIB = 8e6 / 1024
TOO_MANY = "too many resources: a web view may hold at most 10000 resources"
IMAGE_DATA = "too much image data: a web view may hold at most 268435456 bytes of images"
# (name, page settings, images made before the refusal, its text, their size, peak bound,
# after bound). 10000 one-pixel images with their table entries take a few MiB, 500 calls in
# flight a few more. Large images: those held (at most 256 MiB) and one call's own cost at its
# peak, at most ten times its payload (WebKit's copy of the body, the bytes read, the bytes
# decoded). After every image is closed: what the allocator and WebKit keep.
ROUNDS = [
    ("resources", {"image": "tiny", "perTurn": 500, "most": 10001, "close": 10}, 10000,
     TOO_MANY, {"width": 1, "height": 1}, 64 * MIB, 32 * MIB),
    ("image data", {"image": "medium", "perTurn": 1, "most": 40, "close": 1}, 33,
     IMAGE_DATA, {"width": 2000, "height": 1000}, 256 * MIB + 10 * PAYLOAD_KIB, 48 * MIB),
]


def one_round(t, entry):
    name, fill, made, refusal, size, peak_bound, after_bound = entry
    attack = AttackRun(t, "flood_image_budgets.js", peak_bound, after_bound, settings=fill)
    out = attack.attacked
    print(f"{name}: made {out.get('made')}, then {out.get('refused')}; after closing "
          f"{fill['close']}: {out.get('afterClosing')}; closing all {out.get('held')}: "
          f"{out.get('closedAll')}")
    attack.expect(out.get("made") == made and
                  out.get("refused") == {"state": "rejected", "value": refusal},
                  f"the page made {out.get('made')} images, then {out.get('refused')} "
                  f"(expected {made}, then the refusal {refusal!r})")
    attack.expect(out.get("firstSize") == {"state": "resolved", "value": size},
                  f"the first image's size after the refusal: {out.get('firstSize')}")
    attack.expect((out.get("closed") or {}).get("resolved") == fill["close"],
                  f"closing {fill['close']} images: {out.get('closed')}")
    again = out.get("afterClosing") or {}
    attack.expect(again.get("state") == "resolved" and isinstance(again.get("value"), int),
                  f"a new image after closing some gave {again}")
    attack.expect((out.get("closedAll") or {}).get("resolved") == out.get("held"),
                  f"closing the {out.get('held')} images held: {out.get('closedAll')}")
    attack.finish()


def run(t):
    run_rounds(t, ROUNDS, lambda entry: one_round(t, entry))
