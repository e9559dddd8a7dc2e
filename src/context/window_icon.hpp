#pragma once

#include <array>
#include <cstdint>

namespace talvesco::context {

inline constexpr std::uint32_t kIconSize = 32;

// The default window icon: 32 x 32 RGBA pixels, rows from the top.
extern const std::array<std::uint8_t, kIconSize * kIconSize * 4> kWindowIconPixels;

}  // namespace talvesco::context
