// Native windows: creation from the shell's attributes, their events and queries.
//
// Linux has no global menu bar, so each window carries the application menu bar on top of a
// "content" box that the web view fills. The shell's content area is that box: sizes, minimum
// and maximum sizes, inner size and inner position all refer to it, not to the whole window.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "shell/platform/gtk/gtk_backend.hpp"
#include "shell/platform/gtk/gtk_frame.hpp"

namespace shell::platform::gtk {

namespace {

// X11 keeps sizes in 16-bit fields in practice; this stands for "no maximum".
constexpr int unbounded_size = 32767;

// Halves round away from zero, so 799.5 becomes 800 and -0.5 becomes -1. Nothing is clamped here,
// because positions pass through it as well as sizes and may be negative.
int logical(double value) {
    return static_cast<int>(std::lround(value));
}

// Zero and negative results become 0, because converting a negative double to an unsigned integer
// is undefined. A length of 401 at scale 2 gives 802.
std::uint32_t physical_length(int logical_length, double scale) {
    double length = std::round(logical_length * scale);
    return length > 0 ? static_cast<std::uint32_t>(length) : 0;
}

// Keeps the sign, unlike physical_length: a window at -10 on a scale 2 display is reported at -20.
std::int32_t physical_coordinate(int logical_coordinate, double scale) {
    return static_cast<std::int32_t>(std::lround(logical_coordinate * scale));
}

// The window before the content's size is known: as requested at creation.
void set_default_size(WindowRecord& window) {
    // GTK's default size covers the menu bar as well as the content, while the record holds the
    // content's size alone. A content height of 600 with a bar 30 high asks for 630.
    gtk_window_set_default_size(window.window.get(), logical(window.width),
                                logical(window.height) + menu_bar_height(window));
}

// A realized window is measured by its visible frame. Before that there is no native window to
// measure, so the position GTK holds for it is used. Both are in logical pixels and are scaled on
// return.
PhysicalPosition frame_origin(const WindowRecord& window) {
    GtkWidget* widget = GTK_WIDGET(window.window.get());
    double scale = scale_of(widget);
    int x = 0, y = 0;
    if (GdkWindow* native = gtk_widget_get_window(widget);
        native && gtk_widget_get_realized(widget)) {
        const GdkRectangle frame = visible_frame(window.window.get());
        x = frame.x;
        y = frame.y;
    } else {
        gtk_window_get_position(window.window.get(), &x, &y);
    }
    return {physical_coordinate(x, scale), physical_coordinate(y, scale)};
}

// A window without a handler may close. A handler that fails never assigns `allow`, which would
// still be true, so the failure branch has to set it to false itself.
bool ask_close(WindowRecord& window) {
    if (!window.events.close_requested) return true;
    bool allow = true;
    // A failing handler keeps the window: closing might lose what the page holds.
    if (!call_guarded("close_requested", [&] { allow = window.events.close_requested(); }))
        allow = false;
    return allow;
}

gboolean on_delete(GtkWidget*, GdkEvent*, gpointer data) {
    // FALSE lets GTK destroy the window; TRUE keeps it.
    return ask_close(*static_cast<WindowRecord*>(data)) ? FALSE : TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<WindowRecord*>(data);
    // This takes the record out of windows_ and gives it up, so `window` must not be used after
    // the call.
    window->backend->on_window_destroyed(*window);
}

// The new position is stored even while reporting is off, so moves during creation become the
// baseline instead of a late event. It is stored before the handler runs, so a nested call with
// the same position finds nothing to report.
void report_moved(WindowRecord& window) {
    PhysicalPosition position = frame_origin(window);
    if (window.last_position == position) return;
    window.last_position = position;
    if (window.reporting && window.events.moved)
        call_guarded("moved", [&] { window.events.moved(position); });
}

// Configure events also arrive when only the size changes; the comparison in report_moved drops
// those. Returning FALSE lets GTK's own handler run, which the window needs for resizing.
gboolean on_configure(GtkWidget*, GdkEventConfigure*, gpointer data) {
    report_moved(*static_cast<WindowRecord*>(data));
    return FALSE;
}

// Listens to the content box and not the window, so the menu bar's height never counts. An
// allocation of 800 x 570 at scale 2 is reported as 1600 x 1140, and a repeated allocation of the
// same size is silent.
void on_content_allocated(GtkWidget* content, GdkRectangle* allocation, gpointer data) {
    auto* window = static_cast<WindowRecord*>(data);
    double scale = scale_of(content);
    PhysicalSize size{physical_length(allocation->width, scale),
                      physical_length(allocation->height, scale)};
    if (window->last_size == size) return;
    window->last_size = size;
    if (window->reporting && window->events.resized)
        call_guarded("resized", [&] { window->events.resized(size); });
}

// Shared by both focus handlers. Only a change of state is reported, so two focus-in events in a
// row produce one call.
void report_focus(WindowRecord& window, bool focused) {
    if (window.last_focus == focused) return;
    window.last_focus = focused;
    if (window.reporting && window.events.focus_changed)
        call_guarded("focus_changed", [&] { window.events.focus_changed(focused); });
}

gboolean on_focus_in(GtkWidget*, GdkEventFocus*, gpointer data) {
    report_focus(*static_cast<WindowRecord*>(data), true);
    // FALSE leaves the event to GTK, whose default handler passes the focus on to the widget
    // inside the window.
    return FALSE;
}

gboolean on_focus_out(GtkWidget*, GdkEventFocus*, gpointer data) {
    report_focus(*static_cast<WindowRecord*>(data), false);
    return FALSE;
}

// The new scale is reported together with the content size computed at that scale: a mapped
// content 800 wide goes from 1600 to 800 when the scale drops from 2 to 1. last_size is left as it
// was, so the next allocation still reports the new size through `resized`.
void on_scale_changed(GObject*, GParamSpec*, gpointer data) {
    auto* window = static_cast<WindowRecord*>(data);
    int scale = gtk_widget_get_scale_factor(GTK_WIDGET(window->window.get()));
    if (scale == window->last_scale) return;
    window->last_scale = scale;
    PhysicalSize size = window->backend->content_size(*window);
    if (window->reporting && window->events.scale_changed)
        call_guarded("scale_changed", [&] { window->events.scale_changed(scale, size); });
}

// The window manager's word on the states it owns: iconified, full screen, kept above.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
    auto* window = static_cast<WindowRecord*>(data);
    window->fullscreen = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    window->iconified = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
    // Taken over only when this event changed it. Otherwise an early event about another state
    // would overwrite the value requested at creation before the window manager has acted on it.
    if (event->changed_mask & GDK_WINDOW_STATE_ABOVE)
        window->always_on_top = (event->new_window_state & GDK_WINDOW_STATE_ABOVE) != 0;
    return FALSE;
}

void on_realized(GtkWidget*, gpointer data) {
    auto* window = static_cast<WindowRecord*>(data);
    window->backend->apply_wm_functions(*window);
    window->backend->apply_input_shape(*window);
}

// Matches "Adwaita-dark" and "Adwaita:Dark" but not "Darkroom". Only ASCII letters are folded, so
// the result does not depend on the locale. The length test comes first because the subtraction
// would wrap around for a name shorter than the suffix.
bool ends_with_dark(const std::string& name) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(g_ascii_tolower(c));
    for (const char* suffix : {"-dark", ":dark"}) {
        std::string tail(suffix);
        if (lower.size() >= tail.size() &&
            lower.compare(lower.size() - tail.size(), tail.size(), tail) == 0)
            return true;
    }
    return false;
}

}  // namespace

// In logical pixels, and 0 while the record has no bar. An unmapped bar has no useful allocation
// yet, so its natural height stands in; the result can therefore change once the window is on
// screen.
int menu_bar_height(const WindowRecord& window) {
    if (!window.menu_bar) return 0;
    if (gtk_widget_get_mapped(window.menu_bar))
        return gtk_widget_get_allocated_height(window.menu_bar);
    int minimum = 0, natural = 0;
    gtk_widget_get_preferred_height(window.menu_bar, &minimum, &natural);
    return natural;
}

// Never returns less than 1, even for a null widget, so callers can divide by it to get back to
// logical pixels.
double scale_of(GtkWidget* widget) {
    int scale = widget ? gtk_widget_get_scale_factor(widget) : 1;
    return scale > 0 ? scale : 1;
}

// Either sign is enough for dark: the preference flag or a theme name with a dark suffix. Without
// GTK settings, as when there is no display, the answer is light.
Theme system_theme() {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return Theme::light;
    gboolean prefer_dark = FALSE;
    gchar* theme_name = nullptr;
    g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name",
                 &theme_name, nullptr);
    // g_object_get returns a copy of the string that the caller owns. `owned` keeps it alive while
    // the name is examined below.
    GCharPtr owned(theme_name);
    return prefer_dark || ends_with_dark(to_string(theme_name)) ? Theme::dark : Theme::light;
}

// Builds the record first, then the widgets, the limits, the signal handlers and finally the
// visible window. Both failure returns come before the record is stored, so a failed call leaves
// no entry in windows_ and uses up no id.
Result<WindowId> GtkBackend::create_window_impl(const WindowAttributes& attributes,
                                                WindowEvents events) {
    WindowRecord* parent = nullptr;
    if (attributes.parent) {
        parent = find_window(*attributes.parent);
        if (!parent) return fail("failed to create window: the parent window does not exist");
    }
    GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    if (!widget) return fail("failed to create window");

    auto owned = std::make_unique<WindowRecord>();
    WindowRecord& window = *owned;
    window.backend = this;
    window.id = next_window_id_++;
    // GTK owns toplevels until they are destroyed; this reference keeps the pointer valid
    // for as long as the record lives.
    window.window = GObjectPtr<GtkWindow>::retain(GTK_WINDOW(widget));
    window.events = std::move(events);
    window.title = attributes.title;
    window.width = attributes.width;
    window.height = attributes.height;
    window.max_width = attributes.max_width;
    window.max_height = attributes.max_height;
    window.minimizable = attributes.minimizable;
    window.maximizable = attributes.maximizable;
    window.closable = attributes.closable;
    window.title_bar_transparent = attributes.title_bar_transparent;
    window.full_size_content_view = attributes.full_size_content_view;
    window.content_protected = attributes.content_protected;
    // The starting scale and theme are recorded here so that a later notification carrying the
    // same value is not reported as a change.
    window.last_scale = gtk_widget_get_scale_factor(widget);
    window.last_theme = attributes.theme.value_or(system_theme());
    GtkWindow* native = window.window.get();
    // Only the pointer moves into the map; the record stays at its address. `window` below and the
    // signal data therefore remain valid until the record is retired.
    windows_.emplace(window.id, std::move(owned));

    window.hidden_title = attributes.hidden_title;
    window.min_width = attributes.min_width;
    window.min_height = attributes.min_height;
    window.always_on_top = attributes.always_on_top;
    window.skip_taskbar = attributes.skip_taskbar;
    window.shadow = attributes.shadow;
    window.theme = attributes.theme;
    if (attributes.theme) apply_theme_preference(attributes.theme);
    if (attributes.transparent) {
        // The visual has to be chosen before the window is realized, since a native window cannot
        // change it afterwards. If the screen offers no RGBA visual, the window keeps its default
        // one and has no alpha channel.
        if (GdkVisual* visual = gdk_screen_get_rgba_visual(gtk_widget_get_screen(widget)))
            gtk_widget_set_visual(widget, visual);
        gtk_widget_set_app_paintable(widget, TRUE);
    }
    if (attributes.background_color) apply_background(window, attributes.background_color);

    // The title is kept for queries even when the window does not show it.
    gtk_window_set_title(native, attributes.hidden_title ? "" : attributes.title.c_str());
    gtk_window_set_decorated(native, attributes.decorations);
    gtk_window_set_deletable(native, attributes.closable);
    gtk_window_set_keep_above(native, attributes.always_on_top);
    gtk_window_set_keep_below(native, attributes.always_on_bottom);
    gtk_window_set_skip_taskbar_hint(native, skips_taskbar(window));
    gtk_window_set_skip_pager_hint(native, dock_hidden_);
    gtk_window_set_accept_focus(native, attributes.focusable);
    gtk_window_set_focus_on_map(native, attributes.focus && attributes.focusable);
    if (attributes.visible_on_all_workspaces) gtk_window_stick(native);
    if (parent) gtk_window_set_transient_for(native, parent->window.get());

    window.layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    window.content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
    // Packed from the end with expand and fill, so the content takes all the height that the menu
    // bar leaves.
    gtk_box_pack_end(GTK_BOX(window.layout), window.content, TRUE, TRUE, 0);
    // Web views are children of an overlay, each placed by its margins and alignment (see
    // apply_webview_bounds); the overlay itself asks for no size.
    window.stage = gtk_overlay_new();
    gtk_box_pack_start(GTK_BOX(window.content), window.stage, TRUE, TRUE, 0);
    gtk_container_add(GTK_CONTAINER(native), window.layout);
    install_menu_bar(window);

    // Size limits apply to the content: the window's own minimum (which GTK writes into the
    // X11 WM_NORMAL_HINTS) is the content's plus the menu bar's.
    if (!attributes.resizable) {
        // GTK gives a window that cannot be resized its requested size and ignores the default
        // size, so the content's request has to carry the full dimensions.
        gtk_widget_set_size_request(window.content, logical(attributes.width),
                                    logical(attributes.height));
        gtk_window_set_resizable(native, FALSE);
    } else {
        // -1 means no request on that axis, so either minimum can be given without the other.
        gtk_widget_set_size_request(window.content,
                                    attributes.min_width ? logical(*attributes.min_width) : -1,
                                    attributes.min_height ? logical(*attributes.min_height) : -1);
    }
    // Must follow install_menu_bar: both calls add menu_bar_height, which is 0 as long as the
    // record has no bar.
    set_default_size(window);
    apply_size_hints(window);

    // A single coordinate is ignored, because gtk_window_move needs both.
    if (attributes.x && attributes.y)
        gtk_window_move(native, logical(*attributes.x), logical(*attributes.y));
    if (attributes.center) gtk_window_set_position(native, GTK_WIN_POS_CENTER);
    if (attributes.maximized) gtk_window_maximize(native);
    if (attributes.fullscreen) gtk_window_fullscreen(native);

    // The record's address is the data of every handler connected below. on_window_destroyed
    // disconnects by that same pointer, so a handler connected with other data would outlive the
    // record.
    WindowRecord* data = &window;
    g_signal_connect(native, "delete-event", G_CALLBACK(on_delete), data);
    g_signal_connect(native, "destroy", G_CALLBACK(on_destroy), data);
    g_signal_connect(native, "configure-event", G_CALLBACK(on_configure), data);
    g_signal_connect(native, "focus-in-event", G_CALLBACK(on_focus_in), data);
    g_signal_connect(native, "focus-out-event", G_CALLBACK(on_focus_out), data);
    g_signal_connect(native, "notify::scale-factor", G_CALLBACK(on_scale_changed), data);
    g_signal_connect(native, "window-state-event", G_CALLBACK(on_window_state), data);
    // Runs after GTK's own realize handler, so the native window already exists when on_realized
    // works on it.
    g_signal_connect_after(native, "realize", G_CALLBACK(on_realized), data);
    g_signal_connect(window.content, "size-allocate", G_CALLBACK(on_content_allocated), data);
    watch_keyboard(window);

    // Shows the contents but not the window itself, so a window created invisible stays hidden and
    // needs only gtk_widget_show later.
    gtk_widget_show_all(window.layout);
    if (attributes.visible) {
        gtk_widget_show(widget);
        if (attributes.focus && attributes.focusable) gtk_window_present(native);
    }
    // Until here the handlers only updated the last known values. Switching this on after the
    // window is shown keeps events caused by the setup from reaching the shell.
    window.reporting = true;
    refresh_window_menus();
    return window.id;
}

// The maximum is given for the content but GTK applies it to the whole client area, so the bar is
// added to the height. A maximum height of 600 with a bar 30 high becomes 630, and an absent
// maximum width becomes 32767. The bar is measured at the time of the call, so a change in its
// height takes effect only when this runs again.
void GtkBackend::apply_size_hints(WindowRecord& window) {
    if (!window.max_width && !window.max_height) {
        // An empty mask removes a maximum set by an earlier call.
        gtk_window_set_geometry_hints(window.window.get(), nullptr, nullptr,
                                      static_cast<GdkWindowHints>(0));
        return;
    }
    GdkGeometry geometry{};
    geometry.max_width = window.max_width ? logical(*window.max_width) : unbounded_size;
    geometry.max_height =
        window.max_height ? logical(*window.max_height) + menu_bar_height(window) : unbounded_size;
    // The minimum stays GTK's own, computed from the content's size request.
    gtk_window_set_geometry_hints(window.window.get(), nullptr, &geometry, GDK_HINT_MAX_SIZE);
}

// Reached from the "destroy" signal, whichever way the window was closed. The record leaves the
// map first, so a lookup by id fails from then on, and the shell's `destroyed` handler runs last,
// when windows, web views and menus are consistent again.
void GtkBackend::on_window_destroyed(WindowRecord& window) {
    auto found = windows_.find(window.id);
    // Does nothing when the id is unknown or belongs to another record, so a repeated signal
    // cannot clean up twice.
    if (found == windows_.end() || found->second.get() != &window) return;
    std::unique_ptr<WindowRecord> record = std::move(found->second);
    windows_.erase(found);
    // No handler of ours may run for this window from here on.
    g_signal_handlers_disconnect_by_data(record->window.get(), record.get());
    // Disconnecting works per object, and the size handler sits on the content box, so the call on
    // the window does not cover it.
    g_signal_handlers_disconnect_by_data(record->content, record.get());

    // The window's menu is gone with it.
    record->window_menu = nullptr;
    record->window_menu_entries.clear();
    drop_popup(*record);

    std::vector<std::unique_ptr<WebViewRecord>> webviews;
    // The window's web views leave the map with it, so none stays behind with the id of a window
    // that is gone. erase returns the next entry, which is why only the skipping branch advances
    // the iterator.
    for (auto view = webviews_.begin(); view != webviews_.end();) {
        if (view->second->window != record->id) {
            ++view;
            continue;
        }
        detach_webview(*view->second);
        webviews.push_back(std::move(view->second));
        view = webviews_.erase(view);
    }
    // Copied because the record is given away on the next line, while the handler is called only
    // at the very end.
    auto destroyed = record->events.destroyed;
    retire(std::move(record), nullptr);
    for (auto& webview : webviews) retire(nullptr, std::move(webview));
    refresh_window_menus();
    if (destroyed) call_guarded("destroyed", destroyed);
}

// The close handler may itself destroy the window, which would leave `window` dangling. Only the
// id is kept across the call, and the window is looked up again before it is destroyed.
void GtkBackend::close_as_button(WindowRecord& window) {
    WindowId id = window.id;
    if (!ask_close(window)) return;
    if (WindowRecord* still = find_window(id)) gtk_widget_destroy(GTK_WIDGET(still->window.get()));
}

void GtkBackend::on_system_theme_changed() {
    Theme theme = system_theme();
    // The ids are collected first because a theme handler may open or close windows, which would
    // invalidate an iterator over windows_. Each id is looked up again, so a window closed by an
    // earlier handler is skipped.
    std::vector<WindowId> ids;
    for (auto& [id, record] : windows_) ids.push_back(id);
    for (WindowId id : ids) {
        WindowRecord* window = find_window(id);
        if (!window || window->last_theme == theme) continue;
        // Stored before the handler runs, so a second notification for the same switch finds
        // nothing to report.
        window->last_theme = theme;
        if (window->reporting && window->events.theme_changed)
            call_guarded("theme_changed", [&] { window->events.theme_changed(theme); });
    }
}

// Once mapped, the allocation counts. Before that the requested size stands in, without the menu
// bar, because width and height describe the content: 800 x 600 at scale 2 gives 1600 x 1200.
PhysicalSize GtkBackend::content_size(const WindowRecord& window) const {
    double scale = scale_of(window.content);
    if (gtk_widget_get_mapped(window.content))
        return {physical_length(gtk_widget_get_allocated_width(window.content), scale),
                physical_length(gtk_widget_get_allocated_height(window.content), scale)};
    return {physical_length(logical(window.width), scale),
            physical_length(logical(window.height), scale)};
}

void GtkBackend::request_close_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    if (gtk_widget_get_realized(GTK_WIDGET(window->window.get()))) {
        // Sends the window a delete event on the next turn, exactly as its close button does.
        gtk_window_close(window->window.get());
        return;
    }
    // gtk_window_close ignores windows that were never shown; take the same path by hand.
    defer([id](GtkBackend& backend) {
        // The window may be gone by the time this runs, so the closure carries the id and not the
        // record.
        if (WindowRecord* still = backend.find_window(id)) backend.close_as_button(*still);
    });
}

// Does not ask the close_requested handler. Destroying emits "destroy", so on_window_destroyed
// takes the record out of the map during this call.
void GtkBackend::destroy_window_impl(WindowId id) {
    if (WindowRecord* window = find_window(id))
        gtk_widget_destroy(GTK_WIDGET(window->window.get()));
}

// Read from the record, because GTK holds an empty title when the title is hidden.
std::string GtkBackend::window_title_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    return window ? window->title : std::string();
}

PhysicalSize GtkBackend::inner_size_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    return window ? content_size(*window) : PhysicalSize{};
}

// On screen this is the visible frame. Before that, a content of 800 x 600 with a bar 30 high
// gives 800 x 630 at scale 1.
PhysicalSize GtkBackend::outer_size_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    if (!window) return {};
    GtkWidget* widget = GTK_WIDGET(window->window.get());
    double scale = scale_of(widget);
    if (GdkWindow* native = gtk_widget_get_window(widget);
        native && gtk_widget_get_mapped(widget)) {
        const GdkRectangle frame = visible_frame(window->window.get());
        return {physical_length(frame.width, scale), physical_length(frame.height, scale)};
    }
    // Not on screen yet: no frame is known, so the client area is the best answer.
    return {physical_length(logical(window->width), scale),
            physical_length(logical(window->height) + menu_bar_height(*window), scale)};
}

// Adds the content's offset inside the window to the window's origin on the screen. With the
// origin at (100, 50) and a bar 30 high above the content, the result is (100, 80), or (200, 160)
// at scale 2.
PhysicalPosition GtkBackend::inner_position_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    if (!window) return {};
    GtkWidget* widget = GTK_WIDGET(window->window.get());
    double scale = scale_of(widget);
    int origin_x = 0, origin_y = 0, offset_x = 0, offset_y = 0;
    if (GdkWindow* native = gtk_widget_get_window(widget);
        native && gtk_widget_get_realized(widget))
        gdk_window_get_origin(native, &origin_x, &origin_y);
    else
        gtk_window_get_position(window->window.get(), &origin_x, &origin_y);
    // The offsets are zero when GTK cannot relate the two widgets yet, for instance before they
    // are realized; the window's own origin is then the answer.
    gtk_widget_translate_coordinates(window->content, widget, 0, 0, &offset_x, &offset_y);
    return {physical_coordinate(origin_x + offset_x, scale),
            physical_coordinate(origin_y + offset_y, scale)};
}

PhysicalPosition GtkBackend::outer_position_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    return window ? frame_origin(*window) : PhysicalPosition{};
}

double GtkBackend::scale_factor_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    return window ? scale_of(GTK_WIDGET(window->window.get())) : 1.0;
}

// GTK's flag follows the window manager's state events, so the answer can lag behind
// set_maximized_impl.
bool GtkBackend::is_maximized_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    return window && gtk_window_is_maximized(window->window.get());
}

bool GtkBackend::is_resizable_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    return window && gtk_window_get_resizable(window->window.get());
}

// Only a request: the window manager decides, and the new size arrives later through the content's
// allocation. Before the window is mapped, GTK remembers the request and applies it when the
// window is shown.
void GtkBackend::set_maximized_impl(WindowId id, bool maximized) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    if (maximized)
        gtk_window_maximize(window->window.get());
    else
        gtk_window_unmaximize(window->window.get());
}

}  // namespace shell::platform::gtk
