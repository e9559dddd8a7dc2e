/*
 * Fills buffers from getrandom(2) and builds 64-bit numbers from them. The overloads without a
 * source bind the real one and forward to those that do the work, so an injected source runs
 * through the same code. A failure can leave the buffer partly filled, so its bytes count only on
 * success.
 */
#include "shell/base/entropy.hpp"

#include <sys/random.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace shell {

Result<void> fill_random(std::span<std::uint8_t> out) {
    return fill_random(out, [](void* buffer, std::size_t length, unsigned int flags) {
        return ::getrandom(buffer, length, flags);
    });
}

Result<void> fill_random(std::span<std::uint8_t> out, const GetRandomCall& call) {
    std::size_t filled = 0;
    // Each pass asks for what is still missing: with 16 bytes wanted and 10 delivered, the next
    // call writes 6 at offset 10. An empty span succeeds without a call.
    while (filled < out.size()) {
        const std::size_t wanted = out.size() - filled;
        errno = 0;
        const ssize_t got = call(out.data() + filled, wanted, 0);
        if (got < 0) {
            const int error = errno;
            if (error == EINTR) {
                // An interrupted call delivered nothing, so the same range is requested again.
                continue;
            }
            return fail("getrandom failed: " + std::system_category().message(error), error);
        }
        // getrandom never returns 0 or more than asked for a blocking read; either would loop
        // forever or overrun the buffer, so treat them as a broken source.
        if (got == 0 || static_cast<std::size_t>(got) > wanted) {
            return fail("getrandom returned " + std::to_string(got) + " bytes for a request of " +
                        std::to_string(wanted));
        }
        filled += static_cast<std::size_t>(got);
    }
    return {};
}

Result<std::uint64_t> random_u64() {
    return random_u64([](std::span<std::uint8_t> out) { return fill_random(out); });
}

Result<std::uint64_t> random_u64(const ByteSource& source) {
    std::array<std::uint8_t, sizeof(std::uint64_t)> bytes{};
    if (auto filled = source(bytes); !filled) {
        return std::unexpected(std::move(filled.error()));
    }
    std::uint64_t value = 0;
    std::memcpy(&value, bytes.data(), bytes.size());
    return value;
}

}  // namespace shell
