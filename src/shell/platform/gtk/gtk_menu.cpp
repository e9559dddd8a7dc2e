// The application menu as a GtkMenuBar at the top of every window, with its accelerators and
// the standard actions mapped to their nearest GTK behaviour.
//
// Shortcuts are given with macOS modifiers: Command becomes Ctrl, Shift stays, Option becomes
// Alt, and Control becomes Ctrl (Super when Command is also present); page-made shortcuts may
// name Super. The full-screen item's Control-Command-F becomes F11, the usual full-screen key
// on Linux.
//
// Page-made entries report their id through the MenuEvents they came with; a window may have
// a menu bar of its own instead of the application's, and any window may show a context menu.

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "shell/menu/default_menu.hpp"
#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

using Accelerator = KeyCombination;

guint key_from_name(const std::string& name) {
    if (name.empty()) return 0;
    // One character ("q", "," ...) or a key name that GDK knows ("F11", "Delete" ...).
    if (g_utf8_validate(name.c_str(), static_cast<gssize>(name.size()), nullptr) &&
        g_utf8_strlen(name.c_str(), -1) == 1)
        return gdk_keyval_to_lower(gdk_unicode_to_keyval(g_utf8_get_char(name.c_str())));
    guint key = gdk_keyval_from_name(name.c_str());
    return key == GDK_KEY_VoidSymbol ? 0 : key;
}

// The GTK accelerator for a shortcut, or why there is none.
Result<Accelerator> gtk_accelerator(const menu::Shortcut& shortcut) {
    guint key = key_from_name(shortcut.key);
    if (key == 0) return fail("GTK knows no key \"" + shortcut.key + "\"");
    int modifiers = 0;
    if (shortcut.command) modifiers |= GDK_CONTROL_MASK;
    if (shortcut.control) modifiers |= shortcut.command ? GDK_SUPER_MASK : GDK_CONTROL_MASK;
    if (shortcut.option) modifiers |= GDK_MOD1_MASK;
    if (shortcut.shift) modifiers |= GDK_SHIFT_MASK;
    if (shortcut.super) modifiers |= GDK_SUPER_MASK;
    Accelerator accelerator{key, static_cast<GdkModifierType>(modifiers)};
    if (!gtk_accelerator_valid(accelerator.key, accelerator.modifiers))
        return fail("GTK cannot use \"" + shortcut.key + "\" with these modifiers as an accelerator");
    return accelerator;
}

std::optional<Accelerator> accelerator_for(const menu::StandardItem& item) {
    if (!item.shortcut) return std::nullopt;
    const menu::Shortcut& shortcut = *item.shortcut;
    if (item.kind == menu::StandardKind::full_screen && shortcut.command && shortcut.control &&
        !shortcut.shift && !shortcut.option && g_ascii_strcasecmp(shortcut.key.c_str(), "f") == 0)
        return Accelerator{GDK_KEY_F11, static_cast<GdkModifierType>(0)};
    auto accelerator = gtk_accelerator(shortcut);
    if (!accelerator) return std::nullopt;
    return *accelerator;
}

// What one page-made entry reports; owned by its "activate" handler.
struct PageAction {
    std::shared_ptr<const MenuEvents> events;
    std::string item_id;
};

void on_page_item_activated(GtkMenuItem* item, gpointer data) {
    auto* action = static_cast<PageAction*>(data);
    call_guarded("menu activation", [&] {
        // Runs after the check item's own handler, so its state is already the new one.
        if (GTK_IS_CHECK_MENU_ITEM(item) && action->events->check_toggled)
            action->events->check_toggled(
                action->item_id, gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item)));
        if (action->events->activated) action->events->activated(action->item_id);
    });
}

void free_page_action(gpointer data, GClosure*) {
    delete static_cast<PageAction*>(data);
}

GtkWidget* icon_image(const menu::MenuIcon& icon) {
    if (const auto* name = std::get_if<std::string>(&icon))
        return gtk_image_new_from_icon_name(name->c_str(), GTK_ICON_SIZE_MENU);
    const auto& pixels = std::get<menu::IconPixels>(icon);
    if (pixels.width == 0 || pixels.height == 0 ||
        pixels.rgba.size() != std::size_t{pixels.width} * pixels.height * 4)
        return gtk_image_new();
    GBytes* bytes = g_bytes_new(pixels.rgba.data(), pixels.rgba.size());
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
        bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(pixels.width),
        static_cast<int>(pixels.height), static_cast<int>(pixels.width) * 4));
    g_bytes_unref(bytes);
    if (!pixbuf) return gtk_image_new();
    int side = 16, unused = 16;
    gtk_icon_size_lookup(GTK_ICON_SIZE_MENU, &side, &unused);
    if (static_cast<int>(pixels.width) != side || static_cast<int>(pixels.height) != side)
        pixbuf = GObjectPtr<GdkPixbuf>::adopt(
            gdk_pixbuf_scale_simple(pixbuf.get(), side, side, GDK_INTERP_BILINEAR));
    return gtk_image_new_from_pixbuf(pixbuf.get());
}

// A menu item showing an icon before its label: GtkImageMenuItem is deprecated, so the item
// holds a box with the image and an accelerator label.
GtkWidget* item_with_icon(const std::string& label_text, bool mnemonic, const menu::MenuIcon& icon) {
    GtkWidget* item = gtk_menu_item_new();
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
    GtkWidget* label = gtk_accel_label_new("");
    if (mnemonic)
        gtk_label_set_text_with_mnemonic(GTK_LABEL(label), label_text.c_str());
    else
        gtk_label_set_text(GTK_LABEL(label), label_text.c_str());
    gtk_label_set_xalign(GTK_LABEL(label), 0.0f);
    gtk_accel_label_set_accel_widget(GTK_ACCEL_LABEL(label), item);
    gtk_box_pack_start(GTK_BOX(box), icon_image(icon), FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(box), label, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(item), box);
    return item;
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
    GtkAccelGroup* accel_group;  // null: shortcuts are only shown (context menus)
    std::shared_ptr<const MenuEvents> events;
    // The accelerators given to quit items and to page-made entries.
    std::vector<Accelerator>* quit_keys = nullptr;
    std::vector<Accelerator>* page_keys = nullptr;

    GtkWidget* widget_for(const menu::MenuEntry& child) const {
        if (const auto* standard = std::get_if<menu::StandardItem>(&child)) return item(*standard);
        if (const auto* page = std::get_if<menu::PageItem>(&child)) return page_item(*page);
        return submenu(std::get<menu::Submenu>(child));
    }

    void add_accelerator(GtkWidget* widget, const std::optional<menu::Shortcut>& shortcut) const {
        if (!shortcut || !accel_group) return;
        if (auto accelerator = gtk_accelerator(*shortcut)) {
            gtk_widget_add_accelerator(widget, "activate", accel_group, accelerator->key,
                                       accelerator->modifiers, GTK_ACCEL_VISIBLE);
            if (page_keys) page_keys->push_back(*accelerator);
        }
    }

    GtkWidget* page_item(const menu::PageItem& entry) const {
        GtkWidget* widget = nullptr;
        if (entry.kind == menu::PageItem::Kind::check) {
            widget = gtk_check_menu_item_new_with_label(entry.title.c_str());
            // Set before the handler is connected: no activation is reported for it.
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), entry.checked);
        } else if (entry.kind == menu::PageItem::Kind::icon && entry.icon) {
            widget = item_with_icon(entry.title, false, *entry.icon);
        } else {
            widget = gtk_menu_item_new_with_label(entry.title.c_str());
        }
        gtk_widget_set_sensitive(widget, entry.enabled);
        g_signal_connect_data(widget, "activate", G_CALLBACK(on_page_item_activated),
                              new PageAction{events, entry.id}, free_page_action, G_CONNECT_AFTER);
        add_accelerator(widget, entry.shortcut);
        return widget;
    }

    GtkWidget* item(const menu::StandardItem& entry) const {
        if (entry.kind == menu::StandardKind::separator) return gtk_separator_menu_item_new();
        GtkWidget* widget = gtk_menu_item_new_with_mnemonic(mnemonic_label(entry.title).c_str());
        gtk_widget_set_sensitive(widget, entry.enabled);
        if (entry.kind == menu::StandardKind::services) {
            // Linux has no services menu: the item is there, with nothing in it.
            GtkWidget* services = gtk_menu_new();
            if (accel_group) gtk_menu_set_accel_group(GTK_MENU(services), accel_group);
            gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), services);
            return widget;
        }
        auto* action = new MenuAction{backend, window, entry.kind, entry.about, entry.id};
        g_signal_connect_data(widget, "activate", G_CALLBACK(on_item_activated), action,
                              free_action, static_cast<GConnectFlags>(0));
        if (auto accelerator = accelerator_for(entry); accelerator && accel_group) {
            gtk_widget_add_accelerator(widget, "activate", accel_group, accelerator->key,
                                       accelerator->modifiers, GTK_ACCEL_VISIBLE);
            if (entry.kind == menu::StandardKind::quit && quit_keys)
                quit_keys->push_back(*accelerator);
        }
        return widget;
    }

    GtkWidget* submenu(const menu::Submenu& entry) const {
        const std::string label = mnemonic_label(entry.title);
        GtkWidget* widget = entry.icon ? item_with_icon(label, true, *entry.icon)
                                       : gtk_menu_item_new_with_mnemonic(label.c_str());
        gtk_widget_set_sensitive(widget, entry.enabled);
        gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), menu_of(entry));
        return widget;
    }

    GtkWidget* menu_of(const menu::Submenu& entry) const {
        GtkWidget* items = gtk_menu_new();
        if (accel_group) gtk_menu_set_accel_group(GTK_MENU(items), accel_group);
        for (const menu::MenuEntry& child : entry.items)
            gtk_menu_shell_append(GTK_MENU_SHELL(items), widget_for(child));
        return items;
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
    // Linux has no global menu bar: the application's shows in every window without its own.
    for (auto& [id, window] : windows_)
        if (!window->own_menu) install_menu_bar(*window);
    refresh_window_menus();
    return {};
}

Result<void> GtkBackend::set_window_menu_impl(WindowId id, std::optional<menu::MenuBar> bar,
                                              MenuEvents events) {
    WindowRecord* window = find_window(id);
    if (!window) return fail("window not found");
    window->own_menu = std::move(bar);
    window->own_menu_events = std::move(events);
    install_menu_bar(*window);
    refresh_window_menus();
    return {};
}

void drop_popup(WindowRecord& window) {
    GtkWidget* popup = std::exchange(window.popup, nullptr);
    if (!popup) return;
    g_object_remove_weak_pointer(G_OBJECT(popup), reinterpret_cast<gpointer*>(&window.popup));
    gtk_widget_destroy(popup);
}

Result<void> GtkBackend::popup_menu_impl(WindowId id, const menu::Submenu& entries,
                                         std::optional<LogicalPosition> at, MenuEvents events) {
    WindowRecord* window = find_window(id);
    if (!window) return fail("window not found");
    GtkWidget* toplevel = GTK_WIDGET(window->window.get());
    GdkWindow* surface = gtk_widget_get_window(toplevel);
    if (!surface || !gtk_widget_get_mapped(toplevel)) return fail("the window is not shown");

    drop_popup(*window);
    MenuBuilder builder{this, id, nullptr, std::make_shared<const MenuEvents>(std::move(events))};
    GtkWidget* popup = builder.menu_of(entries);
    gtk_widget_show_all(popup);
    gtk_menu_attach_to_widget(GTK_MENU(popup), window->content, nullptr);
    window->popup = popup;
    g_object_add_weak_pointer(G_OBJECT(popup), reinterpret_cast<gpointer*>(&window->popup));

    GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(gdk_window_get_display(surface)));
    GdkRectangle rect{0, 0, 1, 1};
    if (at) {
        // Relative to the content area, which sits below the menu bar.
        int x = 0, y = 0;
        gtk_widget_translate_coordinates(window->content, toplevel,
                                         static_cast<int>(std::lround(at->x)),
                                         static_cast<int>(std::lround(at->y)), &x, &y);
        rect.x = x;
        rect.y = y;
    } else {
        gdk_window_get_device_position(surface, pointer, &rect.x, &rect.y, nullptr);
    }
    // Commands arrive from a web view callback, with no current input event, and GTK wants one
    // to find the seat to grab ("no trigger event for menu popup"): give it a button press of
    // the pointer.
    GdkEvent* trigger = gdk_event_new(GDK_BUTTON_PRESS);
    trigger->button.window = GDK_WINDOW(g_object_ref(surface));
    trigger->button.button = 3;
    trigger->button.time = GDK_CURRENT_TIME;
    trigger->button.x = rect.x;
    trigger->button.y = rect.y;
    gdk_event_set_device(trigger, pointer);
    gtk_menu_popup_at_rect(GTK_MENU(popup), surface, &rect, GDK_GRAVITY_NORTH_WEST,
                           GDK_GRAVITY_NORTH_WEST, trigger);
    gdk_event_free(trigger);
    return {};
}

Result<void> GtkBackend::check_shortcut_impl(const menu::Shortcut& shortcut) {
    auto accelerator = gtk_accelerator(shortcut);
    if (!accelerator) return std::unexpected(accelerator.error());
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

// Users expect Ctrl+Q to quit whatever menu bar the page installed; an entry of the page's
// own that takes Ctrl+Q keeps it.
bool GtkBackend::keep_quit_shortcut(GtkAccelGroup* group) {
    guint taken = 0;
    gtk_accel_group_query(group, GDK_KEY_q, GDK_CONTROL_MASK, &taken);
    if (taken > 0) return false;
    auto quit = +[](GtkAccelGroup*, GObject*, guint, GdkModifierType, gpointer data) -> gboolean {
        auto* backend = static_cast<GtkBackend*>(data);
        call_guarded("the quit shortcut", [&] { backend->request_exit_impl(0); });
        return TRUE;
    };
    gtk_accel_group_connect(group, GDK_KEY_q, GDK_CONTROL_MASK, static_cast<GtkAccelFlags>(0),
                            g_cclosure_new(G_CALLBACK(quit), this, nullptr));
    return true;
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
    window.accel_group = GObjectPtr<GtkAccelGroup>::adopt(gtk_accel_group_new());
    gtk_window_add_accel_group(native, window.accel_group.get());
    window.quit_keys.clear();
    const Accelerator ctrl_q{GDK_KEY_q, GDK_CONTROL_MASK};
    // The window's own menu bar, else the application's.
    const std::optional<menu::MenuBar>& bar = window.own_menu ? window.own_menu : menu_;
    if (!bar) {
        if (keep_quit_shortcut(window.accel_group.get())) window.quit_keys.push_back(ctrl_q);
        return;
    }

    std::vector<Accelerator> quit_keys, page_keys;
    MenuBuilder builder{this, window.id, window.accel_group.get(),
                        std::make_shared<const MenuEvents>(window.own_menu ? window.own_menu_events
                                                                           : menu_events_),
                        &quit_keys, &page_keys};
    window.menu_bar = gtk_menu_bar_new();
    window.window_menu = nullptr;
    window.window_menu_entries.clear();
    for (const menu::Submenu& submenu : bar->submenus) {
        // Only a top-level submenu is the Window menu.
        const bool windows_menu = !bar->windows_menu_id.empty() &&
                                  submenu.id == bar->windows_menu_id && !window.window_menu;
        // GTK applications show no empty menu in the bar (the default Help menu is one); the
        // Window menu fills itself with the windows.
        if (submenu.items.empty() && !windows_menu) continue;
        GtkWidget* item = builder.submenu(submenu);
        gtk_menu_shell_append(GTK_MENU_SHELL(window.menu_bar), item);
        if (windows_menu) window.window_menu = gtk_menu_item_get_submenu(GTK_MENU_ITEM(item));
    }
    if (keep_quit_shortcut(window.accel_group.get())) quit_keys.push_back(ctrl_q);
    // A key that an entry of the page's own also takes goes to the page first, like any other.
    for (const Accelerator& quit : quit_keys) {
        const bool shared = std::ranges::any_of(page_keys, [&](const Accelerator& page) {
            return page.key == quit.key && page.modifiers == quit.modifiers;
        });
        if (!shared) window.quit_keys.push_back(quit);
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
        case menu::StandardKind::show_all: {
            for (auto& [window_id, record] : windows_) gtk_window_deiconify(record->window.get());
            return;
        }
        case menu::StandardKind::quit:
            request_exit_impl(0);  // not a window close: nothing can prevent it
            return;
        case menu::StandardKind::close_window:
            // A window without a close button is not closed from the menu either.
            if (window && window->closable) request_close_impl(id);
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
