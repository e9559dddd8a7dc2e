// What the window commands ask of a window after it exists: its states, theme, settings,
// size, place, pointer and decorations.
//
// Where GTK 3 on X11 has no counterpart, the window keeps the value (so that queries and later
// settings see it) and nothing changes on screen:
// - content protection: X11 lets any client read a window's pixels;
// - title-bar styles and the shadow: the window manager draws the frame of a decorated window;
// - background effects (vibrancy, blur, mica...): no compositor interface for them;
// - badge label and count, progress bar: no dock or taskbar interface without a desktop
//   service of its own.

#include <cmath>
#include <string>
#include <utility>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

// Rounds to the nearest integer with halves away from zero, so 100.5 becomes 101 and -0.5 becomes
// -1. The value must be finite and fit an int, since lround promises no particular result
// otherwise.
int logical(double value) {
    return static_cast<int>(std::lround(value));
}

// The CSS cursor names GDK knows on every backend.
const char* cursor_name(CursorIcon icon) {
    switch (icon) {
        case CursorIcon::default_: return "default";
        case CursorIcon::crosshair: return "crosshair";
        case CursorIcon::hand: return "pointer";
        // Shares the CSS name of default_, which is the ordinary arrow.
        case CursorIcon::arrow: return "default";
        case CursorIcon::move: return "move";
        case CursorIcon::text: return "text";
        case CursorIcon::wait: return "wait";
        case CursorIcon::help: return "help";
        case CursorIcon::progress: return "progress";
        case CursorIcon::not_allowed: return "not-allowed";
        case CursorIcon::context_menu: return "context-menu";
        case CursorIcon::cell: return "cell";
        case CursorIcon::vertical_text: return "vertical-text";
        case CursorIcon::alias: return "alias";
        case CursorIcon::copy: return "copy";
        case CursorIcon::no_drop: return "no-drop";
        case CursorIcon::grab: return "grab";
        case CursorIcon::grabbing: return "grabbing";
        case CursorIcon::all_scroll: return "all-scroll";
        case CursorIcon::zoom_in: return "zoom-in";
        case CursorIcon::zoom_out: return "zoom-out";
        case CursorIcon::e_resize: return "e-resize";
        case CursorIcon::n_resize: return "n-resize";
        case CursorIcon::ne_resize: return "ne-resize";
        case CursorIcon::nw_resize: return "nw-resize";
        case CursorIcon::s_resize: return "s-resize";
        case CursorIcon::se_resize: return "se-resize";
        case CursorIcon::sw_resize: return "sw-resize";
        case CursorIcon::w_resize: return "w-resize";
        case CursorIcon::ew_resize: return "ew-resize";
        case CursorIcon::ns_resize: return "ns-resize";
        case CursorIcon::nesw_resize: return "nesw-resize";
        case CursorIcon::nwse_resize: return "nwse-resize";
        case CursorIcon::col_resize: return "col-resize";
        case CursorIcon::row_resize: return "row-resize";
    }
    // Reached only by a value outside the enumerators above. With no default label in the switch,
    // a compiler can warn when a new icon has no name here.
    return "default";
}

// Maps edge by edge instead of casting: GDK numbers its edges row by row from the north-west
// corner, so the two enumerations need not agree in value.
GdkWindowEdge gdk_edge(ResizeEdge edge) {
    switch (edge) {
        case ResizeEdge::north: return GDK_WINDOW_EDGE_NORTH;
        case ResizeEdge::north_east: return GDK_WINDOW_EDGE_NORTH_EAST;
        case ResizeEdge::east: return GDK_WINDOW_EDGE_EAST;
        case ResizeEdge::south_east: return GDK_WINDOW_EDGE_SOUTH_EAST;
        case ResizeEdge::south: return GDK_WINDOW_EDGE_SOUTH;
        case ResizeEdge::south_west: return GDK_WINDOW_EDGE_SOUTH_WEST;
        case ResizeEdge::west: return GDK_WINDOW_EDGE_WEST;
        case ResizeEdge::north_west: return GDK_WINDOW_EDGE_NORTH_WEST;
    }
    return GDK_WINDOW_EDGE_SOUTH_EAST;
}

// The device belongs to the seat, so callers must not release it. The result is null when the
// display has no seat or the seat has no pointer, and both callers check for that.
GdkDevice* pointer_of(GtkWidget* widget) {
    GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(widget));
    return seat ? gdk_seat_get_pointer(seat) : nullptr;
}

// A drag the window manager runs, from where the pointer is now. A page asks for it while the
// primary button is down; without a window manager nothing moves.
Result<void> begin_drag(WindowRecord& window, std::optional<GdkWindowEdge> edge) {
    GtkWidget* widget = GTK_WIDGET(window.window.get());
    // GTK's drag calls require a visible window and would merely log a warning, so the check gives
    // the caller an error to act on.
    if (!gtk_widget_get_visible(widget)) return fail("the window is not visible");
    GdkDevice* pointer = pointer_of(widget);
    if (!pointer) return fail("no pointer to drag with");
    int x = 0, y = 0;
    // These are root window coordinates, which is what both drag calls below expect; no conversion
    // is needed.
    gdk_device_get_position(pointer, nullptr, &x, &y);
    // An edge means resizing from that edge, and none means moving the whole window. The 1 is the
    // primary button, whose release ends the drag.
    if (edge)
        gtk_window_begin_resize_drag(window.window.get(), *edge, 1, x, y, GDK_CURRENT_TIME);
    else
        gtk_window_begin_move_drag(window.window.get(), 1, x, y, GDK_CURRENT_TIME);
    // Success says that the request was sent, not that the window manager acted on it.
    return {};
}

// Shows the cursor that the record describes, so callers must update cursor_icon or cursor_visible
// before calling.
void apply_cursor(WindowRecord& window) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window.window.get()));
    // There is no GdkWindow until the widget is realized. The record still holds the choice, but
    // nothing is set by this call.
    if (!native) return;
    // The web view sets its own cursor over the page as the pointer moves; this one shows
    // where the page does not.
    auto cursor = GObjectPtr<GdkCursor>::adopt(gdk_cursor_new_from_name(
        gdk_window_get_display(native),
        window.cursor_visible ? cursor_name(window.cursor_icon) : "none"));
    // GDK takes its own reference, so the adopted one can go at the end of this function. A null
    // cursor, from a name the cursor theme lacks, is accepted and means the default one.
    gdk_window_set_cursor(native, cursor.get());
}

// The window's content size as the user may change it: its size request is the minimum, and a
// window that is not resizable keeps its present size.
void apply_content_request(WindowRecord& window) {
    // GTK sizes a window that is not resizable by its size request, so without one equal to the
    // present size the window would shrink to what its content asks for.
    if (!gtk_window_get_resizable(window.window.get())) {
        PhysicalSize size = window.backend->content_size(window);
        double scale = scale_of(window.content);
        // content_size is in physical pixels while GTK wants logical ones: 1600 by 1200 at scale 2
        // is requested as 800 by 600.
        gtk_widget_set_size_request(window.content, logical(size.width / scale),
                                    logical(size.height / scale));
        return;
    }
    // For a missing minimum, -1 removes the request on that axis and leaves the widget its own
    // minimum. This also clears the fixed size requested while the window was not resizable. The
    // maximum has no place in a size request.
    gtk_widget_set_size_request(window.content, window.min_width ? logical(*window.min_width) : -1,
                                window.min_height ? logical(*window.min_height) : -1);
}

}  // namespace

// Rebuilds the whole set from the record and from GTK's resizable state, so it must run after
// either has changed. A window without a GdkWindow is left alone.
void GtkBackend::apply_wm_functions(WindowRecord& window) {
    // Minimize, maximize and close buttons: the window manager reads them from the Motif hints.
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window.window.get()));
    if (!native) return;
    // Starts from moving, which is always allowed, and adds what the window permits. A resizable
    // window that cannot be closed ends with move, resize, minimize and maximize.
    int functions = GDK_FUNC_MOVE;
    if (gtk_window_get_resizable(window.window.get())) functions |= GDK_FUNC_RESIZE;
    if (window.minimizable) functions |= GDK_FUNC_MINIMIZE;
    if (window.maximizable) functions |= GDK_FUNC_MAXIMIZE;
    if (window.closable) functions |= GDK_FUNC_CLOSE;
    // Replaces the sum instead of adding to it: in the Motif hints, bits given together with ALL
    // name the functions to take away. ALL covers resizing too, but a window that is not resizable
    // still refuses it through the equal minimum and maximum size GTK sets.
    if (window.minimizable && window.maximizable && window.closable) functions = GDK_FUNC_ALL;
    gdk_window_set_functions(native, static_cast<GdkWMFunction>(functions));
}

// Makes the window take or pass on pointer input according to ignore_cursor_events, which must be
// stored before the call.
void GtkBackend::apply_input_shape(WindowRecord& window) {
    GdkWindow* native = gtk_widget_get_window(GTK_WIDGET(window.window.get()));
    if (!native) return;
    if (!window.ignore_cursor_events) {
        // A null region removes the shape, so the whole window receives input again. It is not the
        // same as the empty region used below, which receives none.
        gdk_window_input_shape_combine_region(native, nullptr, 0, 0);
        return;
    }
    // An empty input shape: clicks go to whatever lies below.
    cairo_region_t* nothing = cairo_region_create();
    // GDK does not take over the region, so it is destroyed here right after use.
    gdk_window_input_shape_combine_region(native, nothing, 0, 0);
    cairo_region_destroy(nothing);
}

// Chooses light or dark for GTK's own widgets. The setting belongs to the screen and not to one
// window, so the latest call decides for all the windows on it.
void GtkBackend::apply_theme_preference(std::optional<Theme> theme) {
    GtkSettings* settings = gtk_settings_get_default();
    if (!settings) return;
    // The system's preference is read once, before the first write below. Read any later, it would
    // be the value this method had set itself, and the way back to the system theme would be lost.
    if (!system_prefers_dark_) {
        gboolean prefer_dark = FALSE;
        g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, nullptr);
        system_prefers_dark_ = prefer_dark != FALSE;
    }
    // The argument comes first, then the application's theme, then the recorded system preference.
    // With no argument and an application theme of dark, the result is dark even on a light
    // system.
    if (!theme) theme = application_theme_;
    const bool dark = theme ? *theme == Theme::dark : *system_prefers_dark_;
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
}

// Gives the window its own CSS provider for the colour, and keeps it in window.background so that
// the next call can find and remove it.
void GtkBackend::apply_background(WindowRecord& window, std::optional<Rgba> color) {
    GtkStyleContext* style = gtk_widget_get_style_context(GTK_WIDGET(window.window.get()));
    // The old provider goes first, or providers would pile up on the style context with every
    // change of colour.
    if (window.background) {
        gtk_style_context_remove_provider(style, GTK_STYLE_PROVIDER(window.background.get()));
        window.background.reset();
    }
    // With no colour, removing the provider was all there was to do, and the GTK theme's
    // background shows again.
    if (!color) return;
    // CSS numbers must not follow the locale (a decimal comma would void the rule).
    char alpha[G_ASCII_DTOSTR_BUF_SIZE];
    // CSS wants alpha from 0 to 1, so 128 becomes 128 / 255, written as 0.5020. The colour
    // channels stay on the 0 to 255 scale.
    g_ascii_formatd(alpha, sizeof alpha, "%.4f", color->alpha / 255.0);
    std::string css = "window { background-color: rgba(" + std::to_string(color->red) + "," +
                      std::to_string(color->green) + "," + std::to_string(color->blue) + "," +
                      alpha + "); background-image: none; }";
    auto provider = GObjectPtr<GtkCssProvider>::adopt(gtk_css_provider_new());
    // On failure the previous colour is already gone and window.background stays empty, which
    // matches what is on screen.
    if (!gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr)) return;
    gtk_style_context_add_provider(style, GTK_STYLE_PROVIDER(provider.get()),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The style context holds its own reference; this one is kept for the later removal.
    window.background = std::move(provider);
}

// The window's own theme wins over the application's, and that one over the system's. An unknown
// id gets the answer of a window without a theme of its own. system_theme() runs even when the
// application has a theme, because value_or takes its argument already evaluated.
Theme GtkBackend::window_theme_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    if (window && window->theme) return *window->theme;
    return application_theme_.value_or(system_theme());
}

// Answers from GTK where it can tell, and otherwise from the record. An unknown id gives false for
// each state, including ones like visible or enabled.
bool GtkBackend::window_state_impl(WindowId id, WindowState state) {
    WindowRecord* window = find_window(id);
    if (!window) return false;
    GtkWindow* native = window->window.get();
    switch (state) {
        // Full screen and minimized come from the record, and neither set_window_flag_impl nor
        // window_action_impl writes these two when sending its request. A query right after a
        // request may therefore still give the old state.
        case WindowState::fullscreen: return window->fullscreen;
        case WindowState::minimized: return window->iconified;
        case WindowState::maximized: return gtk_window_is_maximized(native);
        case WindowState::focused: return gtk_window_is_active(native);
        case WindowState::decorated: return gtk_window_get_decorated(native);
        case WindowState::resizable: return gtk_window_get_resizable(native);
        case WindowState::maximizable: return window->maximizable;
        case WindowState::minimizable: return window->minimizable;
        case WindowState::closable: return window->closable;
        case WindowState::visible: return gtk_widget_get_visible(GTK_WIDGET(native));
        // Reads the layout inside the window because that is where set_window_flag_impl puts the
        // enabled flag.
        case WindowState::enabled: return gtk_widget_get_sensitive(window->layout);
        case WindowState::always_on_top: return window->always_on_top;
    }
    return false;
}

// Flags that a later query or helper needs are stored in the record before the helper runs, since
// the apply_ functions read the record and not the value passed here.
Result<void> GtkBackend::set_window_flag_impl(WindowId id, WindowFlag flag, bool value) {
    WindowRecord* window = find_window(id);
    if (!window) return fail("window not found");
    GtkWindow* native = window->window.get();
    switch (flag) {
        case WindowFlag::always_on_bottom:
            gtk_window_set_keep_below(native, value);
            break;
        case WindowFlag::always_on_top:
            window->always_on_top = value;
            gtk_window_set_keep_above(native, value);
            break;
        case WindowFlag::closable:
            window->closable = value;
            // The order matters: gtk_window_set_deletable writes the window manager functions
            // itself, so apply_wm_functions has to follow to bring back the minimize and maximize
            // choices.
            gtk_window_set_deletable(native, value);
            apply_wm_functions(*window);
            break;
        case WindowFlag::content_protected:
            window->content_protected = value;
            break;
        case WindowFlag::cursor_grab: {
            GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(native));
            GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(native)));
            if (!seat) return fail("no pointer to grab");
            // Releasing comes before the checks on the window, so a grab can be given up even when
            // the window is no longer mapped. Grabbing does need a mapped window, as X11 refuses a
            // grab for one that is not viewable.
            if (!value) {
                gdk_seat_ungrab(seat);
                break;
            }
            // X11 keeps pointer events for the window while grabbed; it does not hold the
            // pointer inside it.
            if (!gdk_window || !gtk_widget_get_mapped(GTK_WIDGET(native)) ||
                gdk_seat_grab(seat, gdk_window, GDK_SEAT_CAPABILITY_ALL_POINTING, TRUE, nullptr,
                              nullptr, nullptr, nullptr) != GDK_GRAB_SUCCESS)
                return fail("failed to grab the cursor");
            break;
        }
        case WindowFlag::cursor_visible:
            window->cursor_visible = value;
            apply_cursor(*window);
            break;
        case WindowFlag::decorations:
            gtk_window_set_decorated(native, value);
            break;
        case WindowFlag::enabled:
            // Making the layout insensitive disables the content while the window itself stays as
            // it is.
            gtk_widget_set_sensitive(window->layout, value);
            break;
        case WindowFlag::focusable:
            gtk_window_set_accept_focus(native, value);
            break;
        case WindowFlag::fullscreen:
        case WindowFlag::simple_fullscreen:  // X11 has one kind of full screen
            if (value)
                gtk_window_fullscreen(native);
            else
                gtk_window_unfullscreen(native);
            break;
        case WindowFlag::ignore_cursor_events:
            window->ignore_cursor_events = value;
            apply_input_shape(*window);
            break;
        case WindowFlag::maximizable:
            window->maximizable = value;
            apply_wm_functions(*window);
            break;
        case WindowFlag::minimizable:
            window->minimizable = value;
            apply_wm_functions(*window);
            break;
        case WindowFlag::resizable:
            // GTK's state must change first because both helpers below ask it whether the window
            // is resizable: one fixes or frees the content size, the other adds or drops the
            // resize function.
            gtk_window_set_resizable(native, value);
            apply_content_request(*window);
            apply_wm_functions(*window);
            break;
        case WindowFlag::shadow:
            window->shadow = value;
            break;
        case WindowFlag::skip_taskbar:
            // The hint comes from skips_taskbar, which is given the record, so the new value is
            // stored first.
            window->skip_taskbar = value;
            gtk_window_set_skip_taskbar_hint(native, skips_taskbar(*window));
            break;
        case WindowFlag::visible_on_all_workspaces:
            if (value)
                gtk_window_stick(native);
            else
                gtk_window_unstick(native);
            break;
    }
    return {};
}

// Sends the request to GTK and returns. States that the window manager controls, such as
// maximized, may change only later, so success does not mean that the window has already reached
// them.
Result<void> GtkBackend::window_action_impl(WindowId id, WindowAction action) {
    WindowRecord* window = find_window(id);
    if (!window) return fail("window not found");
    GtkWindow* native = window->window.get();
    switch (action) {
        case WindowAction::center: {
            GdkMonitor* monitor = monitor_of(native);
            if (!monitor) return fail("the window is on no display");
            GdkRectangle area{};
            // The work area leaves out panels and docks, and its x and y place the monitor within
            // the whole desktop, so they have to be added to the result.
            gdk_monitor_get_workarea(monitor, &area);
            int width = 0, height = 0;
            GdkWindow* gdk_window = gtk_widget_get_window(GTK_WIDGET(native));
            // A mapped window is measured with the frame the window manager drew around it, so
            // that the title bar counts towards the centring. Before mapping there is no frame
            // yet, and GTK's size for the window has to do.
            if (gdk_window && gtk_widget_get_mapped(GTK_WIDGET(native))) {
                GdkRectangle frame{};
                gdk_window_get_frame_extents(gdk_window, &frame);
                width = frame.width;
                height = frame.height;
            } else {
                gtk_window_get_size(native, &width, &height);
            }
            // A frame of 800 by 600 in a work area of 1920 by 1040 at (0, 40) goes to x = 0 + 1120
            // / 2 = 560 and y = 40 + 440 / 2 = 260. A frame wider than the area gets a negative
            // offset and sticks out equally on both sides.
            gtk_window_move(native, area.x + (area.width - width) / 2,
                            area.y + (area.height - height) / 2);
            break;
        }
        case WindowAction::hide: gtk_widget_hide(GTK_WIDGET(native)); break;
        case WindowAction::show: gtk_widget_show(GTK_WIDGET(native)); break;
        case WindowAction::maximize: gtk_window_maximize(native); break;
        case WindowAction::unmaximize: gtk_window_unmaximize(native); break;
        case WindowAction::minimize: gtk_window_iconify(native); break;
        case WindowAction::unminimize: gtk_window_deiconify(native); break;
        // Presenting does more than focus: it shows a hidden window and may also raise it or
        // restore it from minimized.
        case WindowAction::focus: gtk_window_present(native); break;
        case WindowAction::toggle_maximize:
            if (gtk_window_is_maximized(native))
                gtk_window_unmaximize(native);
            else
                gtk_window_maximize(native);
            break;
        // Returns directly so that the caller sees why a drag could not start.
        case WindowAction::start_dragging: return begin_drag(*window, std::nullopt);
    }
    return {};
}

// The record keeps the full title even when hidden_title holds it back from the title bar.
void GtkBackend::set_title_impl(WindowId id, std::string title) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    // After this move the parameter must not be read again, so the call below takes the text from
    // the record. The menus are refreshed last, when the new title is in place.
    window->title = std::move(title);
    gtk_window_set_title(window->window.get(), window->hidden_title ? "" : window->title.c_str());
    refresh_window_menus();
}

// With no theme the window's own choice is cleared, and apply_theme_preference falls back to the
// application's or the system's.
void GtkBackend::set_theme_impl(WindowId id, std::optional<Theme> theme) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    window->theme = theme;
    apply_theme_preference(theme);
}

void GtkBackend::set_title_bar_impl(WindowId id, TitleBarProperties properties) {
    if (WindowRecord* window = find_window(id)) {
        window->title_bar_transparent = properties.transparent;
        window->full_size_content_view = properties.full_size_content_view;
    }
}

// The size is that of the content, without the menu bar. The record keeps the exact values, and
// GTK gets rounded ones.
void GtkBackend::set_size_impl(WindowId id, LogicalSize size) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    window->width = size.width;
    window->height = size.height;
    // GTK rejects a window size of zero, so 0 or 0.4 becomes 1.
    const int width = std::max(1, logical(size.width));
    const int height = std::max(1, logical(size.height));
    // A window that is not resizable follows its size request, so resizing alone would have no
    // effect on it.
    if (!gtk_window_get_resizable(window->window.get()))
        gtk_widget_set_size_request(window->content, width, height);
    // The menu bar takes its height from the same window: 600 of content under a bar of 25 needs a
    // window height of 625.
    gtk_window_resize(window->window.get(), width, height + menu_bar_height(*window));
}

// All four limits are stored first because the two helpers read them from the record. The minimum
// also becomes the content's size request, unless the window is not resizable and keeps its
// present size.
void GtkBackend::set_size_constraints_impl(WindowId id, SizeConstraints constraints) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    window->min_width = constraints.min_width;
    window->min_height = constraints.min_height;
    window->max_width = constraints.max_width;
    window->max_height = constraints.max_height;
    apply_content_request(*window);
    apply_size_hints(*window);
}

// An unknown id gives the same answer as a window without limits.
SizeConstraints GtkBackend::size_constraints_impl(WindowId id) {
    WindowRecord* window = find_window(id);
    if (!window) return {};
    return {window->min_width, window->min_height, window->max_width, window->max_height};
}

void GtkBackend::set_position_impl(WindowId id, LogicalPosition position) {
    if (WindowRecord* window = find_window(id))
        gtk_window_move(window->window.get(), logical(position.x), logical(position.y));
}

void GtkBackend::set_background_color_impl(WindowId id, std::optional<Rgba> color) {
    if (WindowRecord* window = find_window(id)) apply_background(*window, color);
}

void GtkBackend::set_effects_impl(WindowId id, std::optional<WindowEffects> effects) {
    if (WindowRecord* window = find_window(id)) window->effects = std::move(effects);
}

Result<void> GtkBackend::set_icon_impl(WindowId id, RgbaImage icon) {
    WindowRecord* window = find_window(id);
    if (!window) return fail("window not found");
    // g_bytes_new copies the pixels, so the pixbuf does not depend on the icon parameter, which
    // ends with this call.
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(gdk_pixbuf_new_from_bytes(
        bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
        static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
    // The pixbuf holds its own reference to the bytes, so this one can go whether or not the
    // pixbuf was created.
    g_bytes_unref(bytes);
    if (!pixbuf) return fail("invalid icon");
    gtk_window_set_icon(window->window.get(), pixbuf.get());
    return {};
}

void GtkBackend::set_progress_bar_impl(WindowId id, ProgressState progress) {
    if (WindowRecord* window = find_window(id)) window->progress = progress;
}

void GtkBackend::request_user_attention_impl(WindowId id, std::optional<AttentionType> type) {
    // X11 has one kind of attention request: the urgency hint, until the window is focused or
    // the request is withdrawn.
    if (WindowRecord* window = find_window(id))
        gtk_window_set_urgency_hint(window->window.get(), type.has_value());
}

Result<void> GtkBackend::start_resize_dragging_impl(WindowId id, ResizeEdge edge) {
    WindowRecord* window = find_window(id);
    if (!window) return fail("window not found");
    // The same path as start_dragging, but with an edge, which makes begin_drag resize instead of
    // move.
    return begin_drag(*window, gdk_edge(edge));
}

void GtkBackend::set_badge_label_impl(WindowId id, std::optional<std::string> label) {
    if (WindowRecord* window = find_window(id)) window->badge_label = std::move(label);
}

void GtkBackend::set_badge_count_impl(WindowId id, std::optional<std::int64_t> count) {
    if (WindowRecord* window = find_window(id)) window->badge_count = count;
}

void GtkBackend::set_cursor_icon_impl(WindowId id, CursorIcon icon) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    // Stored even while the cursor is hidden: apply_cursor then keeps it hidden, and the new icon
    // appears once cursor_visible is set again.
    window->cursor_icon = icon;
    apply_cursor(*window);
}

// The position counts from the top left corner of the content, not of the window or the screen.
void GtkBackend::set_cursor_position_impl(WindowId id, LogicalPosition position) {
    WindowRecord* window = find_window(id);
    if (!window) return;
    GtkWidget* widget = GTK_WIDGET(window->window.get());
    GdkWindow* native = gtk_widget_get_window(widget);
    GdkDevice* pointer = pointer_of(widget);
    // Without a GdkWindow there is no origin to count from, and without a pointer nothing to move.
    // The request is dropped in silence, as there is no result to report it with.
    if (!native || !pointer) return;
    int origin_x = 0, origin_y = 0, offset_x = 0, offset_y = 0;
    gdk_window_get_origin(native, &origin_x, &origin_y);
    // Gives the content's place within the window, below a menu bar for example.
    gtk_widget_translate_coordinates(window->content, widget, 0, 0, &offset_x, &offset_y);
    // Warping takes root coordinates, so the three parts are added: an origin of (100, 50), an
    // offset of (0, 25) and a position of (10, 10.4) lead to (110, 85).
    gdk_device_warp(pointer, gtk_widget_get_screen(widget),
                    origin_x + offset_x + logical(position.x),
                    origin_y + offset_y + logical(position.y));
}

}  // namespace shell::platform::gtk
