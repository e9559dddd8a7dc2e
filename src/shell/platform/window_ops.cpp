// What the shell changes on a window (gtk/gtk_window_ops.cpp implements it). Sizes and
// positions from the page are bounded and made logical here, once for every backend.

#include "shell/platform/platform.hpp"

#include <algorithm>
#include <cstdint>
#include <string>

#include "shell/platform/input_bounds.hpp"

namespace shell::platform {

// Changes and reads a window's properties through the backend, after require_main_thread has been
// given the name of the call. Most methods pass their values straight on. Those taking a Size or
// Position first read the window's current scale factor and convert with it, so the backend
// receives logical values whichever form the caller used. Icons and progress values are checked or
// clamped before they go further. Where a method returns a Result, a backend failure reaches the
// caller unchanged.
Theme Platform::window_theme(WindowId window) {
    require_main_thread("window_theme");
    return window_theme_impl(window);
}

bool Platform::window_state(WindowId window, WindowState state) {
    require_main_thread("window_state");
    return window_state_impl(window, state);
}

Result<void> Platform::set_window_flag(WindowId window, WindowFlag flag, bool value) {
    require_main_thread("set_window_flag");
    return set_window_flag_impl(window, flag, value);
}

Result<void> Platform::window_action(WindowId window, WindowAction action) {
    require_main_thread("window_action");
    return window_action_impl(window, action);
}

void Platform::set_title(WindowId window, std::string title) {
    require_main_thread("set_title");
    set_title_impl(window, std::move(title));
}

void Platform::set_theme(WindowId window, std::optional<Theme> theme) {
    require_main_thread("set_theme");
    set_theme_impl(window, theme);
}

void Platform::set_title_bar(WindowId window, TitleBarProperties properties) {
    require_main_thread("set_title_bar");
    set_title_bar_impl(window, properties);
}

void Platform::set_size(WindowId window, Size size) {
    require_main_thread("set_size");
    // The scale is read at the moment of the call and passed through usable_scale before the
    // conversion relies on it. Calling scale_factor_impl directly avoids repeating the thread
    // check already made above.
    set_size_impl(window, logical_size(size, usable_scale(scale_factor_impl(window))));
}

void Platform::set_min_size(WindowId window, std::optional<Size> size) {
    require_main_thread("set_min_size");
    set_size_limit(window, size, true);
}

void Platform::set_max_size(WindowId window, std::optional<Size> size) {
    require_main_thread("set_max_size");
    set_size_limit(window, size, false);
}

// Shared by set_min_size and set_max_size, which make the thread check before calling it. The
// backend takes all four limits together, so this reads the current set, replaces one pair and
// writes the whole set back; the other pair survives.
void Platform::set_size_limit(WindowId window, const std::optional<Size>& size, bool minimum) {
    SizeConstraints constraints = size_constraints_impl(window);
    // These are references into the local constraints, so assigning to them edits the set that is
    // written back below.
    auto& width = minimum ? constraints.min_width : constraints.max_width;
    auto& height = minimum ? constraints.min_height : constraints.max_height;
    // Clearing first makes an absent size mean no limit: set_min_size with nullopt removes both
    // minimums and leaves the maximums alone.
    width.reset();
    height.reset();
    if (size) {
        const LogicalSize logical = logical_size(*size, usable_scale(scale_factor_impl(window)));
        width = logical.width;
        height = logical.height;
    }
    set_size_constraints_impl(window, constraints);
}

// Replaces all four limits at once, unlike set_min_size and set_max_size. No scale factor is
// applied: each value only goes through bounded_limit.
void Platform::set_size_constraints(WindowId window, SizeConstraints constraints) {
    require_main_thread("set_size_constraints");
    // The braces fill the limits by position, so this order must match SizeConstraints.
    set_size_constraints_impl(
        window, SizeConstraints{bounded_limit(constraints.min_width),
                                bounded_limit(constraints.min_height),
                                bounded_limit(constraints.max_width),
                                bounded_limit(constraints.max_height)});
}

SizeConstraints Platform::size_constraints(WindowId window) {
    require_main_thread("size_constraints");
    return size_constraints_impl(window);
}

void Platform::set_position(WindowId window, Position position) {
    require_main_thread("set_position");
    set_position_impl(window, logical_position(position, usable_scale(scale_factor_impl(window))));
}

void Platform::set_background_color(WindowId window, std::optional<Rgba> color) {
    require_main_thread("set_background_color");
    set_background_color_impl(window, color);
}

void Platform::set_effects(WindowId window, std::optional<WindowEffects> effects) {
    require_main_thread("set_effects");
    set_effects_impl(window, std::move(effects));
}

Result<void> Platform::set_icon(WindowId window, RgbaImage icon) {
    require_main_thread("set_icon");
    constexpr std::uint32_t max_side = 4096;
    // Checking the sides first rejects empty images and caps the byte count computed below at 4096
    // * 4096 * 4 = 67108864.
    if (icon.width == 0 || icon.height == 0 || icon.width > max_side || icon.height > max_side)
        return fail("invalid icon size " + std::to_string(icon.width) + "x" +
                    std::to_string(icon.height));
    // Four bytes per pixel with no row padding: a 32x32 icon needs exactly 4096 bytes. Both
    // shorter and longer buffers are refused, so the backend can rely on the size matching the
    // dimensions.
    const std::size_t expected = std::size_t{icon.width} * icon.height * 4;
    if (icon.rgba.size() != expected)
        return fail("invalid icon: expected " + std::to_string(expected) + " bytes of RGBA, found " +
                    std::to_string(icon.rgba.size()));
    return set_icon_impl(window, std::move(icon));
}

void Platform::set_progress_bar(WindowId window, ProgressState progress) {
    require_main_thread("set_progress_bar");
    // A value of 250 becomes 100, while an absent one stays absent and the status is untouched.
    // The explicit template argument is needed because the literal 100 is an int.
    if (progress.progress) progress.progress = std::min<std::uint64_t>(*progress.progress, 100);
    set_progress_bar_impl(window, progress);
}

void Platform::request_user_attention(WindowId window, std::optional<AttentionType> type) {
    require_main_thread("request_user_attention");
    request_user_attention_impl(window, type);
}

Result<void> Platform::start_resize_dragging(WindowId window, ResizeEdge edge) {
    require_main_thread("start_resize_dragging");
    return start_resize_dragging_impl(window, edge);
}

void Platform::set_badge_label(WindowId window, std::optional<std::string> label) {
    require_main_thread("set_badge_label");
    set_badge_label_impl(window, std::move(label));
}

// An absent count and a count of zero stay distinct on their way to the backend.
void Platform::set_badge_count(WindowId window, std::optional<std::int64_t> count) {
    require_main_thread("set_badge_count");
    set_badge_count_impl(window, count);
}

void Platform::set_cursor_icon(WindowId window, CursorIcon icon) {
    require_main_thread("set_cursor_icon");
    set_cursor_icon_impl(window, icon);
}

void Platform::set_cursor_position(WindowId window, Position position) {
    require_main_thread("set_cursor_position");
    // Converted just as in set_position, with the scale of the window the position is given for.
    set_cursor_position_impl(window,
                             logical_position(position, usable_scale(scale_factor_impl(window))));
}

}  // namespace shell::platform
