// Menu bars, context menus and shortcuts (gtk/gtk_menu.cpp implements them).

#include "shell/platform/platform.hpp"

#include "shell/platform/input_bounds.hpp"

namespace shell::platform {

// Each call here checks the thread before it touches the backend, because a call off the main
// thread aborts the process. The handlers are moved on to the backend, so this layer keeps no menu
// state.
Result<void> Platform::set_application_menu(const menu::MenuBar& bar, MenuEvents events) {
    require_main_thread("set_application_menu");
    return set_application_menu_impl(bar, std::move(events));
}

Result<void> Platform::set_window_menu(WindowId window, std::optional<menu::MenuBar> bar,
                                       MenuEvents events) {
    require_main_thread("set_window_menu");
    return set_window_menu_impl(window, std::move(bar), std::move(events));
}

Result<void> Platform::popup_menu(WindowId window, const menu::Submenu& menu,
                                  std::optional<Position> at, MenuEvents events) {
    require_main_thread("popup_menu");
    // Stays empty when the caller gives no position, which makes the backend open the menu at the
    // pointer.
    std::optional<LogicalPosition> logical;
    // The backend takes logical units only, so a physical position needs the window's scale: at
    // scale 2, physical (200, 100) becomes logical (100, 50).
    if (at) logical = logical_position(*at, usable_scale(scale_factor_impl(window)));
    return popup_menu_impl(window, menu, logical, std::move(events));
}

Result<void> Platform::check_shortcut(const menu::Shortcut& shortcut) {
    require_main_thread("check_shortcut");
    return check_shortcut_impl(shortcut);
}

}  // namespace shell::platform
