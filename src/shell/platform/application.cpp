// The application as a whole (gtk/gtk_application.cpp implements it).

#include "shell/platform/platform.hpp"

namespace shell::platform {

// The thread check comes before the backend call here and below, since the GTK backend walks its
// window and web view records without a lock.
void Platform::set_application_visible(bool visible) {
    require_main_thread("set_application_visible");
    set_application_visible_impl(visible);
}

void Platform::set_application_theme(std::optional<Theme> theme) {
    require_main_thread("set_application_theme");
    set_application_theme_impl(theme);
}

void Platform::set_dock_visibility(bool visible) {
    require_main_thread("set_dock_visibility");
    set_dock_visibility_impl(visible);
}

std::vector<DataStoreId> Platform::data_store_identifiers() {
    require_main_thread("data_store_identifiers");
    return data_store_identifiers_impl();
}

// The GTK backend refuses while a live or retired web view uses the store; that error reaches the
// caller unchanged.
Result<void> Platform::remove_data_store(const DataStoreId& identifier) {
    require_main_thread("remove_data_store");
    return remove_data_store_impl(identifier);
}

}  // namespace shell::platform
