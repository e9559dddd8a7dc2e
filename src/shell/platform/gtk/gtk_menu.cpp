// The application menu as a GtkMenuBar at the top of every window, with its accelerators and
// the standard actions mapped to their nearest GTK behaviour.
//
// Shortcuts are given with macOS modifiers: Command becomes Ctrl, Shift stays, Option becomes
// Alt, and Control becomes Ctrl (Super when Command is also present). The full-screen item's
// Control-Command-F becomes F11, the usual full-screen key on Linux.

#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "shell/menu/default_menu.hpp"
#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

struct Accelerator {
    guint key = 0;
    GdkModifierType modifiers = static_cast<GdkModifierType>(0);
};

guint key_from_name(const std::string& name) {
    if (name.empty()) return 0;
    // One character ("q", "," ...) or a key name that GDK knows ("F11", "Delete" ...).
    if (g_utf8_validate(name.c_str(), static_cast<gssize>(name.size()), nullptr) &&
        g_utf8_strlen(name.c_str(), -1) == 1)
        return gdk_keyval_to_lower(gdk_unicode_to_keyval(g_utf8_get_char(name.c_str())));
    guint key = gdk_keyval_from_name(name.c_str());
    return key == GDK_KEY_VoidSymbol ? 0 : key;
}

std::optional<Accelerator> accelerator_for(const menu::StandardItem& item) {
    if (!item.shortcut) return std::nullopt;
    const menu::Shortcut& shortcut = *item.shortcut;
    if (item.kind == menu::StandardKind::full_screen && shortcut.command && shortcut.control &&
        !shortcut.shift && !shortcut.option && g_ascii_strcasecmp(shortcut.key.c_str(), "f") == 0)
        return Accelerator{GDK_KEY_F11, static_cast<GdkModifierType>(0)};

    guint key = key_from_name(shortcut.key);
    if (key == 0) return std::nullopt;
    int modifiers = 0;
    if (shortcut.command) modifiers |= GDK_CONTROL_MASK;
    if (shortcut.control) modifiers |= shortcut.command ? GDK_SUPER_MASK : GDK_CONTROL_MASK;
    if (shortcut.option) modifiers |= GDK_MOD1_MASK;
    if (shortcut.shift) modifiers |= GDK_SHIFT_MASK;
    Accelerator accelerator{key, static_cast<GdkModifierType>(modifiers)};
    if (!gtk_accelerator_valid(accelerator.key, accelerator.modifiers)) return std::nullopt;
    return accelerator;
}

// What one menu item does; owned by its "activate" handler.
struct MenuAction {
    GtkBackend* backend = nullptr;
    WindowId window = 0;
    menu::StandardKind kind = menu::StandardKind::separator;
    std::optional<menu::AboutMetadata> about;
    std::string item_id;
};

void on_item_activated(GtkMenuItem*, gpointer data) {
    auto* action = static_cast<MenuAction*>(data);
    call_guarded("menu action", [&] {
        action->backend->run_menu_action(action->window, action->kind, action->about,
                                         action->item_id);
    });
}

void free_action(gpointer data, GClosure*) {
    delete static_cast<MenuAction*>(data);
}

// An entry of the Window submenu that presents one window.
struct PresentWindow {
    GtkBackend* backend = nullptr;
    WindowId window = 0;
};

void on_present_window(GtkMenuItem*, gpointer data) {
    auto* entry = static_cast<PresentWindow*>(data);
    if (WindowRecord* window = entry->backend->find_window(entry->window))
        gtk_window_present(window->window.get());
}

void free_present_window(gpointer data, GClosure*) {
    delete static_cast<PresentWindow*>(data);
}

struct MenuBuilder {
    GtkBackend* backend;
    WindowId window;
    GtkAccelGroup* accel_group;

    GtkWidget* item(const menu::StandardItem& entry) const {
        if (entry.kind == menu::StandardKind::separator) return gtk_separator_menu_item_new();
        GtkWidget* widget = gtk_menu_item_new_with_mnemonic(mnemonic_label(entry.title).c_str());
        gtk_widget_set_sensitive(widget, entry.enabled);
        if (entry.kind == menu::StandardKind::services) {
            // Linux has no services menu: the item is there, with nothing in it.
            GtkWidget* services = gtk_menu_new();
            gtk_menu_set_accel_group(GTK_MENU(services), accel_group);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), services);
            return widget;
        }
        auto* action = new MenuAction{backend, window, entry.kind, entry.about, entry.id};
        g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activated), action,
                              free_action, static_cast<GConnectFlags>(0));
        if (auto accelerator = accelerator_for(entry))
            gtk_widget_add_accelerator(widget, "activate", accel_group, accelerator->key,
                                       accelerator->modifiers, GTK_ACCEL_VISIBLE);
        return widget;
    }

    GtkWidget* submenu(const menu::Submenu& entry) const {
        GtkWidget* widget = gtk_menu_item_new_with_mnemonic(mnemonic_label(entry.title).c_str());
        gtk_widget_set_sensitive(widget, entry.enabled);
        GtkWidget* items = gtk_menu_new();
        gtk_menu_set_accel_group(GTK_MENU(items), accel_group);
        for (const menu::MenuEntry& child : entry.items) {
            GtkWidget* child_widget = std::holds_alternative<menu::StandardItem>(child)
                                          ? item(std::get<menu::StandardItem>(child))
                                          : submenu(std::get<menu::Submenu>(child));
            gtk_menu_shell_append(GTK_MENU_SHELL(items), child_widget);
        }
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), items);
        return widget;
    }
};

}  // namespace

std::string mnemonic_label(const std::string& stored_title) {
    // "&x" marks a mnemonic (GTK writes "_x"), "&&" is a literal "&", and a literal "_" has to
    // be doubled so that GTK does not take it for a mnemonic.
    std::string label;
    label.reserve(stored_title.size() + 4);
    for (std::size_t i = 0; i < stored_title.size(); ++i) {
        char c = stored_title[i];
        if (c == '&') {
            if (i + 1 < stored_title.size() && stored_title[i + 1] == '&') {
                label += '&';
                ++i;
            } else if (i + 1 < stored_title.size()) {
                label += '_';
            }
        } else if (c == '_') {
            label += "__";
        } else {
            label += c;
        }
    }
    return label;
}

Result<void> GtkBackend::set_application_menu_impl(const menu::MenuBar& bar, MenuEvents events) {
    menu_ = bar;
    menu_events_ = std::move(events);
    for (auto& [id, window] : windows_) install_menu_bar(*window);
    refresh_window_menus();
    return {};
}

void GtkBackend::refresh_window_menus() {
    for (auto& [id, window] : windows_) {
        for (GtkWidget* entry : window->window_menu_entries) gtk_widget_destroy(entry);
        window->window_menu_entries.clear();
        if (!window->window_menu || windows_.empty()) continue;
        // Below the menu's own items: a separator, then every open window by its title, in
        // the order they were made.
        GtkWidget* separator = gtk_separator_menu_item_new();
        gtk_menu_shell_append(GTK_MENU_SHELL(window->window_menu), separator);
        window->window_menu_entries.push_back(separator);
        for (auto& [listed_id, listed] : windows_) {
            const std::string& title =
                listed->title.empty() ? options_.application_name : listed->title;
            GtkWidget* entry = gtk_menu_item_new_with_label(title.c_str());
            g_signal_connect_data(entry, "activate", G_CALLBACK(on_present_window),
                                  new PresentWindow{this, listed_id}, free_present_window,
                                  static_cast<GConnectFlags>(0));
            gtk_menu_shell_append(GTK_MENU_SHELL(window->window_menu), entry);
            window->window_menu_entries.push_back(entry);
        }
        for (GtkWidget* entry : window->window_menu_entries) gtk_widget_show(entry);
    }
}

void GtkBackend::install_menu_bar(WindowRecord& window) {
    GtkWindow* native = window.window.get();
    if (window.menu_bar) {
        gtk_widget_destroy(window.menu_bar);
        window.menu_bar = nullptr;
        window.window_menu = nullptr;
        window.window_menu_entries.clear();
    }
    if (window.accel_group) {
        gtk_window_remove_accel_group(native, window.accel_group.get());
        window.accel_group.reset();
    }
    if (!menu_) return;

    window.accel_group = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(native, window.accel_group.get());
    MenuBuilder builder{this, window.id, window.accel_group.get()};
    window.menu_bar = gtk_menu_bar_new();
    window.window_menu = nullptr;
    window.window_menu_entries.clear();
    for (const menu::Submenu& submenu : menu_->submenus) {
        GtkWidget* item = builder.submenu(submenu);
        gtk_menu_shell_append(GTK_MENU_SHELL(window.menu_bar), item);
        // Only a top-level submenu with that id is the Window menu.
        if (submenu.id == menu::window_menu_id && !window.window_menu)
            window.window_menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
    }
    gtk_box_pack_start(GTK_BOX(window.layout), window.menu_bar, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(window.layout), window.menu_bar, 0);
    gtk_widget_show_all(window.menu_bar);

    // A window not yet on screen still gets its content area at the requested size.
    if (!gtk_widget_get_mapped(GTK_WIDGET(native))) {
        int minimum = 0, natural = 0;
        gtk_widget_get_preferred_height(window.menu_bar, &minimum, &natural);
        gtk_window_set_default_size(native, static_cast<int>(std::lround(window.width)),
                                    static_cast<int>(std::lround(window.height)) + natural);
    }
    apply_size_hints(window);
}

void GtkBackend::run_menu_action(WindowId id, menu::StandardKind kind,
                                 const std::optional<menu::AboutMetadata>& about,
                                 const std::string& item_id) {
    WindowRecord* window = find_window(id);
    auto edit = [&](const char* command) {
        if (!window) return;
        if (WebViewRecord* webview = webview_of(*window))
            webkit_web_view_execute_editing_command(webview->view.get(), command);
    };
    switch (kind) {
        case menu::StandardKind::about:
            show_about_impl(about.value_or(menu::AboutMetadata{}));
            return;
        case menu::StandardKind::services:
        case menu::StandardKind::separator:
            return;
        case menu::StandardKind::hide: {
            for (auto& [window_id, record] : windows_) gtk_window_iconify(record->window.get());
            return;
        }
        case menu::StandardKind::hide_others:
            return;  // X11 has no "hide the other applications"
        case menu::StandardKind::quit:
            request_exit_impl(0);  // not a window close: nothing can prevent it
            return;
        case menu::StandardKind::close_window:
            if (window) request_close_impl(id);
            return;
        case menu::StandardKind::undo:
            return edit(WEBKIT_EDITING_COMMAND_UNDO);
        case menu::StandardKind::redo:
            return edit(WEBKIT_EDITING_COMMAND_REDO);
        case menu::StandardKind::cut:
            return edit(WEBKIT_EDITING_COMMAND_CUT);
        case menu::StandardKind::copy:
            return edit(WEBKIT_EDITING_COMMAND_COPY);
        case menu::StandardKind::paste:
            return edit(WEBKIT_EDITING_COMMAND_PASTE);
        case menu::StandardKind::select_all:
            return edit(WEBKIT_EDITING_COMMAND_SELECT_ALL);
        case menu::StandardKind::full_screen:
            if (!window) return;
            if (window->fullscreen)
                gtk_window_unfullscreen(window->window.get());
            else
                gtk_window_fullscreen(window->window.get());
            return;
        case menu::StandardKind::minimize:
            if (window) gtk_window_iconify(window->window.get());
            return;
        case menu::StandardKind::maximize:
            if (!window) return;
            if (gtk_window_is_maximized(window->window.get()))
                gtk_window_unmaximize(window->window.get());
            else
                gtk_window_maximize(window->window.get());
            return;
    }
    // A kind this backend does not know: the shell decides what it means.
    if (menu_events_.activated) menu_events_.activated(item_id);
}

}  // namespace shell::platform::gtk
