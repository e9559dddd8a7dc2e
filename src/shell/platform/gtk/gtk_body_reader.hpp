#pragma once

// Reads a request body on the main thread without ever blocking it: what the stream has ready
// is taken at once, the rest arrives through GIO's asynchronous reads. Only GIO is needed, so
// the reader is tested on its own with streams made in the test.

#include <gio/gio.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <vector>

namespace shell::platform::gtk {

enum class BodyFailureKind { too_large, unreadable };

struct BodyFailure {
    BodyFailureKind kind = BodyFailureKind::unreadable;
    std::string message;
};

using BodyResult = std::expected<std::vector<std::uint8_t>, BodyFailure>;

// Called once, on the main thread: with the whole body, or with why there is none. A body of
// more than `limit` bytes fails as too_large as soon as the limit is passed, and the rest is
// not read. A read error fails the body: a truncated body is never handed on. `done` may run
// before read_body returns, when the stream had everything ready.
void read_body(GInputStream* stream, std::size_t limit,
               std::function<void(BodyResult)> done);

}  // namespace shell::platform::gtk
