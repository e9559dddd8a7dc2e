// The application as a whole: hiding and showing it, its theme, its entry in the task bar,
// and the web views' data stores.
//
// Linux desktops have no "hide the application": hiding iconifies its windows, as the Hide
// menu item does, and showing restores those. Without a dock, the dock entry is the task bar
// and pager entry of every window. A data store is a pair of folders of its own, named by the
// store's identifier.

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

constexpr const char* kStoresFolder = "webview-stores";

// 8-4-4-4-12 lower-case hexadecimal digits.
std::string uuid_text(const DataStoreId& identifier) {
    std::string text;
    for (std::size_t i = 0; i < identifier.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", identifier[i]);
        text += digits;
    }
    return text;
}

std::optional<DataStoreId> uuid_from_text(const std::string& text) {
    if (text.size() != 36) return std::nullopt;
    DataStoreId identifier{};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[i] != '-') return std::nullopt;
            ++i;
            continue;
        }
        const int high = g_ascii_xdigit_value(text[i]);
        const int low = g_ascii_xdigit_value(text[i + 1]);
        if (high < 0 || low < 0 || g_ascii_isupper(text[i]) || g_ascii_isupper(text[i + 1]))
            return std::nullopt;
        identifier[byte++] = static_cast<std::uint8_t>(high * 16 + low);
        i += 2;
    }
    return identifier;
}

}  // namespace

std::pair<std::string, std::string> GtkBackend::data_store_folders(
    const DataStoreId& identifier) const {
    const std::string name = uuid_text(identifier);
    const char* id = options_.application_id.c_str();
    GCharPtr data(g_build_filename(g_get_user_data_dir(), id, kStoresFolder, name.c_str(), nullptr));
    GCharPtr cache(
        g_build_filename(g_get_user_cache_dir(), id, kStoresFolder, name.c_str(), nullptr));
    return {data.get(), cache.get()};
}

void GtkBackend::set_application_visible_impl(bool visible) {
    if (!visible) {
        for (auto& [id, window] : windows_) {
            GtkWindow* native = window->window.get();
            if (!gtk_widget_get_visible(GTK_WIDGET(native)) || window->iconified) continue;
            gtk_window_iconify(native);
            if (std::ranges::find(iconified_by_hide_, id) == iconified_by_hide_.end())
                iconified_by_hide_.push_back(id);
        }
        return;
    }
    for (WindowId id : std::exchange(iconified_by_hide_, {}))
        if (WindowRecord* window = find_window(id)) gtk_window_present(window->window.get());
}

void GtkBackend::set_application_theme_impl(std::optional<Theme> theme) {
    application_theme_ = theme;
    apply_theme_preference(theme);
}

void GtkBackend::set_dock_visibility_impl(bool visible) {
    dock_hidden_ = !visible;
    for (auto& [id, window] : windows_) {
        gtk_window_set_skip_taskbar_hint(window->window.get(), skips_taskbar(*window));
        gtk_window_set_skip_pager_hint(window->window.get(), dock_hidden_);
    }
}

std::vector<DataStoreId> GtkBackend::data_store_identifiers_impl() {
    std::vector<DataStoreId> identifiers;
    GCharPtr root(g_build_filename(g_get_user_data_dir(), options_.application_id.c_str(),
                                   kStoresFolder, nullptr));
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root.get(), error)) {
        if (!entry.is_directory(error)) continue;
        if (auto identifier = uuid_from_text(entry.path().filename().string()))
            identifiers.push_back(*identifier);
    }
    std::ranges::sort(identifiers);
    return identifiers;
}

Result<void> GtkBackend::remove_data_store_impl(const DataStoreId& identifier) {
    // A closed web view keeps its store open until its record is freed on a later turn.
    for (auto& [id, webview] : webviews_)
        if (webview->data_store == identifier) return fail("the data store is in use");
    for (auto& webview : retired_webviews_)
        if (webview->data_store == identifier) return fail("the data store is in use");
    auto [data, cache] = data_store_folders(identifier);
    // A web context made for it earlier would write into the removed folders again.
    for (auto context = contexts_.begin(); context != contexts_.end();) {
        if (!context->first.starts_with(data + '\n')) {
            ++context;
            continue;
        }
        g_signal_handlers_disconnect_by_data(context->second.context.get(), this);
        context = contexts_.erase(context);
    }
    std::error_code error;
    for (const std::string& folder : {data, cache}) {
        std::filesystem::remove_all(folder, error);
        if (error) return fail("failed to remove the data store: " + error.message());
    }
    return {};
}

}  // namespace shell::platform::gtk
