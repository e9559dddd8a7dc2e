/*
 * Draws 16 bytes and encodes them in Z85, which turns every 4 bytes into 5 characters; the byte
 * count must therefore stay a multiple of 4. A failing source gives an error and no key.
 */
#include "shell/base/invoke_key.hpp"

#include <array>
#include <cstdint>

#include "shell/base/z85.hpp"

namespace shell {

Result<std::string> make_invoke_key() {
    return make_invoke_key([](std::span<std::uint8_t> out) { return fill_random(out); });
}

Result<std::string> make_invoke_key(const ByteSource& source) {
    std::array<std::uint8_t, 16> bytes{};
    if (auto filled = source(bytes); !filled) {
        // Keeps the source's error code beside the prefixed message.
        return fail("cannot make the invoke key: " + filled.error().message, filled.error().code);
    }
    return z85_encode(bytes);
}

}  // namespace shell
