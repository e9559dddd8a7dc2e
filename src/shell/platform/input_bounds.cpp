/*
 * Turns sizes, positions and limits into finite logical values of at most 100000 units, dividing
 * physical ones by the scale before bounding them.
 */
#include "shell/platform/input_bounds.hpp"

#include <algorithm>
#include <cmath>

namespace shell::platform {

namespace {

// The longest length and the farthest coordinate that a backend is given.
constexpr double kMaxLength = 100000;

}  // namespace

double bounded(double value, double low, double high) {
    // Tested first because std::clamp would hand a NaN back. An infinity also becomes 0, not the
    // nearest limit.
    if (!std::isfinite(value)) return 0;
    return std::clamp(value, low, high);
}

LogicalSize logical_size(const Size& size, double scale) {
    LogicalSize logical;
    if (const auto* physical = std::get_if<PhysicalSize>(&size)) {
        // A physical width of 1600 at scale 2 gives 800. A scale of 0 would make the quotient
        // infinite or NaN, which bounded turns into 0.
        logical = {physical->width / scale, physical->height / scale};
    } else {
        logical = std::get<LogicalSize>(size);
    }
    return {bounded(logical.width, 0, kMaxLength), bounded(logical.height, 0, kMaxLength)};
}

LogicalPosition logical_position(const Position& position, double scale) {
    LogicalPosition logical;
    if (const auto* physical = std::get_if<PhysicalPosition>(&position)) {
        logical = {physical->x / scale, physical->y / scale};
    } else {
        logical = std::get<LogicalPosition>(position);
    }
    return {bounded(logical.x, -kMaxLength, kMaxLength), bounded(logical.y, -kMaxLength, kMaxLength)};
}

std::optional<double> bounded_limit(std::optional<double> limit) {
    if (!limit) return std::nullopt;
    return bounded(*limit, 0, kMaxLength);
}

double usable_scale(double scale) { return std::isfinite(scale) && scale > 0 ? scale : 1.0; }

}  // namespace shell::platform
