#include "context/window_icon.hpp"

namespace talvesco::context {

namespace {

// The application's icon, drawn once at compile time: a rounded square in the brand's blue on
// a transparent two-pixel margin, with a lighter band across the middle.
constexpr std::array<std::uint8_t, kIconSize * kIconSize * 4> draw_icon() {
    std::array<std::uint8_t, kIconSize * kIconSize * 4> pixels{};
    constexpr int margin = 2;
    constexpr int radius = 6;
    constexpr int low = margin;
    constexpr int high = static_cast<int>(kIconSize) - 1 - margin;
    for (int y = 0; y < static_cast<int>(kIconSize); ++y) {
        for (int x = 0; x < static_cast<int>(kIconSize); ++x) {
            bool inside = x >= low && x <= high && y >= low && y <= high;
            // Cut the corners to quarter circles.
            const int cx = x < low + radius ? low + radius : (x > high - radius ? high - radius : x);
            const int cy = y < low + radius ? low + radius : (y > high - radius ? high - radius : y);
            const int dx = x - cx;
            const int dy = y - cy;
            if (dx * dx + dy * dy > radius * radius) inside = false;
            const auto at = static_cast<std::size_t>((y * static_cast<int>(kIconSize) + x) * 4);
            if (!inside) continue;  // transparent margin: all four bytes stay 0
            const bool band = y >= 13 && y <= 18;
            pixels[at + 0] = band ? 0x8E : 0x1F;
            pixels[at + 1] = band ? 0xC5 : 0x5F;
            pixels[at + 2] = band ? 0xFF : 0xBF;
            pixels[at + 3] = 0xFF;
        }
    }
    return pixels;
}

}  // namespace

// Constant-initialised: the bytes live in the program image and are never freed.
constinit const std::array<std::uint8_t, kIconSize * kIconSize * 4> kWindowIconPixels = draw_icon();

}  // namespace talvesco::context
