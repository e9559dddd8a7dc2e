#pragma once

// What one channel message carries.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace shell {

// One message: JSON text, or raw bytes.
struct ChannelJson {
    std::string text;  // a serialised JSON value
};
using ChannelBody = std::variant<ChannelJson, std::vector<std::uint8_t>>;

}  // namespace shell
