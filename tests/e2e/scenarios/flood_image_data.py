"""A local page makes images of 30e6 bytes one after another. Eight are made (240e6 bytes);
the ninth would pass 256 MiB and is refused with the image-data budget's text while the page
keeps every image it holds (the first still answers its size); after closing one, a new one is
made again. The page's probe calls are answered throughout, memory comes back once every image
is closed, and the program and the page live on."""

from attack_run import AttackRun, serve_attack_page
from memory_watch import MIB

MADE = 8
IMAGE_DATA = "too much image data: a web view may hold at most 268435456 bytes of images"
PAYLOAD_KIB = 30e6 / 1024
# The images held (at most 256 MiB) and one call's own cost at its peak, at most ten times its
# payload (WebKit's copy of the body, the bytes read, the bytes decoded).
PEAK_BOUND_KIB = 256 * MIB + 10 * PAYLOAD_KIB
# What the allocator and WebKit keep after every image is closed.
AFTER_BOUND_KIB = 48 * MIB


def run(t):
    serve_attack_page(t.server, "flood_image_data.html")
    attack = AttackRun(t, attack_seconds=55, peak_bound_kib=PEAK_BOUND_KIB,
                       after_bound_kib=AFTER_BOUND_KIB)
    out = attack.attacked
    print(f"made {out.get('made')}, then {out.get('refused')}; after closing one: "
          f"{out.get('afterClosing')}; closing all {out.get('held')}: {out.get('closedAll')}")
    attack.expect(out.get("made") == MADE and
                  out.get("refused") == {"state": "rejected", "value": IMAGE_DATA},
                  f"the page made {out.get('made')} images of 30e6 bytes, then "
                  f"{out.get('refused')} (expected {MADE}, then the image-data refusal)")
    attack.expect(out.get("firstSize") == {"state": "resolved",
                                           "value": {"width": 3000, "height": 2500}},
                  f"the first image's size after the refusal: {out.get('firstSize')}")
    attack.expect(out.get("closedOne") == {"state": "resolved", "value": None},
                  f"closing one image: {out.get('closedOne')}")
    after = out.get("afterClosing", {})
    attack.expect(after.get("state") == "resolved" and isinstance(after.get("value"), int),
                  f"a new image after closing one gave {after}")
    attack.expect(out.get("closedAll", {}).get("resolved") == out.get("held"),
                  f"closing the {out.get('held')} images held: {out.get('closedAll')}")
    attack.finish()
