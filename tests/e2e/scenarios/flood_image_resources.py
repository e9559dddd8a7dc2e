"""A local page keeps making one-pixel images, 500 calls at a time. The first 10000 are made;
the next is refused with the resource budget's text while the page keeps every image it holds
(the first one still answers its size, each one closes); after closing ten, a new one is made
again. The page's probe calls are answered throughout, memory comes back once every image is
closed, and the program and the page live on."""

from attack_run import AttackRun, serve_attack_page
from memory_watch import MIB

MOST = 10000
TOO_MANY = "too many resources: a web view may hold at most 10000 resources"
# 10000 one-pixel images and their table entries take a few MiB; 500 calls in flight at a
# time, a few KiB each, take a few more.
PEAK_BOUND_KIB = 64 * MIB
# What the allocator and WebKit keep after every image is closed.
AFTER_BOUND_KIB = 32 * MIB


def run(t):
    serve_attack_page(t.server, "flood_image_resources.html")
    attack = AttackRun(t, attack_seconds=55, peak_bound_kib=PEAK_BOUND_KIB,
                       after_bound_kib=AFTER_BOUND_KIB)
    out = attack.attacked
    print(f"made {out.get('made')}, one more: {out.get('oneMore')}, after closing ten: "
          f"{out.get('afterClosing')}, closing all {out.get('held')}: {out.get('closedAll')}")
    attack.expect(out.get("made") == MOST and out.get("refusedEarly") is None,
                  f"the page made {out.get('made')} images before the budget (refused early: "
                  f"{out.get('refusedEarly')})")
    attack.expect(out.get("oneMore") == {"state": "rejected", "value": TOO_MANY},
                  f"image {MOST + 1} gave {out.get('oneMore')}")
    attack.expect(out.get("firstSize") == {"state": "resolved",
                                           "value": {"width": 1, "height": 1}},
                  f"the first image's size after the refusal: {out.get('firstSize')}")
    attack.expect(out.get("closedTen", {}).get("resolved") == 10,
                  f"closing ten images: {out.get('closedTen')}")
    after = out.get("afterClosing", {})
    attack.expect(after.get("state") == "resolved" and isinstance(after.get("value"), int),
                  f"a new image after closing ten gave {after}")
    attack.expect(out.get("closedAll", {}).get("resolved") == out.get("held"),
                  f"closing the {out.get('held')} images held: {out.get('closedAll')}")
    attack.finish()
