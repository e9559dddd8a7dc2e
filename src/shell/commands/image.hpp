#pragma once

// The image resource: RGBA pixel rows as the page gave them, with a stated size. The byte
// count is not checked against the size, so whatever draws an image must check it first.

#include <cstdint>
#include <vector>

#include "shell/commands/resource_registry.hpp"

namespace shell {

// The largest width and height an image may state: 16384 x 16384 RGBA pixels is 1 GiB, the
// most that anything drawing one would ever allocate for it.
inline constexpr std::uint32_t kMaxImageSide = 16384;

struct Image final : Resource {
    Image(std::vector<std::uint8_t> pixels, std::uint32_t image_width, std::uint32_t image_height)
        : rgba(std::move(pixels)), width(image_width), height(image_height) {}

    std::vector<std::uint8_t> rgba;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

}  // namespace shell
