/*
 * Turns platform values for sizes, positions, monitors and themes into the JSON that command
 * answers carry. The monitor shape is assembled from the size and position helpers, and
 * ordered_json keeps insertion order, so the order of the assignments is the order in the output.
 */
#include "shell/commands/result_shapes.hpp"

namespace shell {

using nlohmann::ordered_json;

ordered_json pixel_size_json(const platform::PhysicalSize& size) {
    ordered_json shape = ordered_json::object();
    shape["width"] = size.width;
    shape["height"] = size.height;
    return shape;
}

ordered_json pixel_position_json(const platform::PhysicalPosition& position) {
    ordered_json shape = ordered_json::object();
    shape["x"] = position.x;
    shape["y"] = position.y;
    return shape;
}

ordered_json cursor_position_json(const platform::CursorPosition& position) {
    ordered_json shape = ordered_json::object();
    shape["x"] = position.x;
    shape["y"] = position.y;
    return shape;
}

ordered_json monitor_json(const platform::MonitorInfo& monitor) {
    ordered_json shape = ordered_json::object();
    // A monitor without a name keeps the member, as null. Both branches are spelled as
    // ordered_json because ?: needs one common type.
    shape["name"] = monitor.name ? ordered_json(*monitor.name) : ordered_json(nullptr);
    shape["size"] = pixel_size_json(monitor.size);
    shape["position"] = pixel_position_json(monitor.position);
    ordered_json work_area = ordered_json::object();
    work_area["position"] = pixel_position_json(monitor.work_area_position);
    work_area["size"] = pixel_size_json(monitor.work_area_size);
    shape["workArea"] = std::move(work_area);
    shape["scaleFactor"] = monitor.scale_factor;
    return shape;
}

ordered_json monitor_json(const std::optional<platform::MonitorInfo>& monitor) {
    return monitor ? monitor_json(*monitor) : ordered_json(nullptr);
}

ordered_json theme_json(platform::Theme theme) {
    // A theme other than dark gives "light".
    return theme == platform::Theme::dark ? "dark" : "light";
}

}  // namespace shell
