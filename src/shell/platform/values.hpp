#pragma once

// Plain values that several parts of the platform interface share: the theme, colours, sizes
// and positions in physical pixels or logical units, and the count of a web view's documents.

#include <cstdint>
#include <optional>
#include <variant>

namespace shell::platform {

enum class Theme { light, dark };

// Counts the documents of a web view's main frame (see PageDocument in webview.hpp).
using DocumentGeneration = std::uint64_t;

struct Rgba {
    std::uint8_t red = 0, green = 0, blue = 0, alpha = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

struct PhysicalSize {
    std::uint32_t width = 0, height = 0;
    friend bool operator==(const PhysicalSize&, const PhysicalSize&) = default;
};

struct PhysicalPosition {
    std::int32_t x = 0, y = 0;
    friend bool operator==(const PhysicalPosition&, const PhysicalPosition&) = default;
};

struct LogicalSize {
    double width = 0, height = 0;
    friend bool operator==(const LogicalSize&, const LogicalSize&) = default;
};

struct LogicalPosition {
    double x = 0, y = 0;
    friend bool operator==(const LogicalPosition&, const LogicalPosition&) = default;
};

// A size or position as the page gives it: whole physical pixels or logical units.
using Size = std::variant<PhysicalSize, LogicalSize>;
using Position = std::variant<PhysicalPosition, LogicalPosition>;

// Limits of a window's content size, logical; none: no limit in that dimension.
struct SizeConstraints {
    std::optional<double> min_width, min_height, max_width, max_height;
    friend bool operator==(const SizeConstraints&, const SizeConstraints&) = default;
};

// A web view's place inside its window's content area, logical.
struct LogicalRect {
    LogicalPosition position;
    LogicalSize size;
    friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

}  // namespace shell::platform
