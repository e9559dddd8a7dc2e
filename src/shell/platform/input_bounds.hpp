#pragma once

// Page input decides the sizes, positions and limits the platform's public calls take;
// whatever it sends, backends get values that fit their integer types (X11 itself keeps 16-bit
// coordinates). Used by the platform's own .cpp files only.

#include <optional>

#include "shell/platform/values.hpp"

namespace shell::platform {

// `value` within [low, high]; 0 for a value that is not finite.
double bounded(double value, double low, double high);
// `size` as logical units at `scale`, bounded.
LogicalSize logical_size(const Size& size, double scale);
// `position` as logical units at `scale`, bounded.
LogicalPosition logical_position(const Position& position, double scale);
// A size limit, bounded; none stays none.
std::optional<double> bounded_limit(std::optional<double> limit);
// `scale`, or 1 when it is not a positive finite number.
double usable_scale(double scale);

}  // namespace shell::platform
