#pragma once

// Reads a request body on the main thread without ever blocking it: what the stream has ready
// is taken at once, the rest arrives through GIO's asynchronous reads. Only GIO is needed, so
// the reader is tested on its own with streams made in the test.

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell::platform::gtk {

enum class BodyFailureKind { too_large, too_much_at_once, unreadable };

struct BodyFailure {
    BodyFailureKind kind = BodyFailureKind::unreadable;
    std::string message;
};

using BodyResult = std::expected<std::vector<std::uint8_t>, BodyFailure>;

// What the bodies being read at one time may hold together (one per web view): each read
// counts its bytes here while it runs and gives them back when it ends. Main thread only.
struct BodiesReading {
    std::size_t limit = 0;
    std::size_t held = 0;
};

// Called once, on the main thread: with the whole body, or with why there is none. A body of
// more than `limit` bytes fails as too_large as soon as the limit is passed, and one that
// would take `reading` past its limit fails as too_much_at_once; the rest is not read then. A
// read error fails the body: a truncated body is never handed on. `done` may run before
// read_body returns, when the stream had everything ready.
void read_body(GInputStream* stream, std::size_t limit, std::shared_ptr<BodiesReading> reading,
               std::function<void(BodyResult)> done);

}  // namespace shell::platform::gtk
