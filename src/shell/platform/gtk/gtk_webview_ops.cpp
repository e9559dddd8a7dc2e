// What the web view commands ask of a web view after it exists: its place and size in the
// window, zoom, focus, visibility, background, closing, moving to another window, printing and
// clearing its website data.
//
// A web view is a child of its window's overlay ("stage"), placed by its margins: the margins
// are its position, and either a fixed size (alignment start) or none (alignment fill: it
// stretches to the content area's right and bottom edges, which is auto-resize).

#include <cmath>
#include <memory>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

// Margins and size requests are ints; X11 keeps 16-bit coordinates anyway. A web view cannot
// start left of or above its window's content area.
int margin(double value) {
    return static_cast<int>(std::lround(std::clamp(value, 0.0, 32767.0)));
}

int length(double value) {
    return static_cast<int>(std::lround(std::clamp(value, 1.0, 32767.0)));
}

struct ClearRequest {
    Completion done;
};

void on_data_cleared(GObject* manager, GAsyncResult* result, gpointer data) {
    std::unique_ptr<ClearRequest> request(static_cast<ClearRequest*>(data));
    GErrorGuard error;
    const bool cleared = webkit_website_data_manager_clear_finish(
        WEBKIT_WEBSITE_DATA_MANAGER(manager), result, error.out());
    call_guarded("clear_browsing_data", [&] {
        if (cleared)
            request->done({});
        else
            request->done(std::unexpected(error.to_error("failed to clear browsing data")));
    });
}

}  // namespace

void GtkBackend::apply_webview_bounds(WebViewRecord& webview) {
    GtkWidget* widget = GTK_WIDGET(webview.view.get());
    gtk_widget_set_margin_start(widget, margin(webview.position.x));
    gtk_widget_set_margin_top(widget, margin(webview.position.y));
    const GtkAlign align = webview.size ? GTK_ALIGN_START : GTK_ALIGN_FILL;
    gtk_widget_set_halign(widget, align);
    gtk_widget_set_valign(widget, align);
    if (webview.size)
        gtk_widget_set_size_request(widget, length(webview.size->width),
                                    length(webview.size->height));
    else
        gtk_widget_set_size_request(widget, -1, -1);
}

// The place the web view was given is where the overlay puts it.
PhysicalPosition GtkBackend::webview_position_impl(WebViewId id) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return {};
    const double scale = scale_of(GTK_WIDGET(webview->view.get()));
    return {static_cast<std::int32_t>(std::lround(margin(webview->position.x) * scale)),
            static_cast<std::int32_t>(std::lround(margin(webview->position.y) * scale))};
}

PhysicalSize GtkBackend::webview_size_impl(WebViewId id) {
    WebViewRecord* webview = find_webview(id);
    WindowRecord* window = webview ? find_window(webview->window) : nullptr;
    if (!window) return {};
    GtkWidget* widget = GTK_WIDGET(webview->view.get());
    const double scale = scale_of(widget);
    auto physical = [scale](double logical_length) {
        return static_cast<std::uint32_t>(std::lround(std::max(0.0, logical_length) * scale));
    };
    if (webview->size) return {physical(length(webview->size->width)), physical(length(webview->size->height))};
    // Stretched: what the overlay gave it, once it has been laid out (GTK's allocation is 1 x 1
    // before that); until then the content area less the web view's offset.
    GtkAllocation allocation{};
    gtk_widget_get_allocation(widget, &allocation);
    if (gtk_widget_get_mapped(widget) && (allocation.width > 1 || allocation.height > 1))
        return {physical(allocation.width), physical(allocation.height)};
    PhysicalSize content = content_size(*window);
    return {content.width - std::min(content.width, physical(margin(webview->position.x))),
            content.height - std::min(content.height, physical(margin(webview->position.y)))};
}

double GtkBackend::webview_scale_factor_impl(WebViewId id) {
    WebViewRecord* webview = find_webview(id);
    return webview ? scale_of(GTK_WIDGET(webview->view.get())) : 1.0;
}

void GtkBackend::set_webview_position_impl(WebViewId id, LogicalPosition position) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return;
    webview->position = position;
    apply_webview_bounds(*webview);
}

void GtkBackend::set_webview_size_impl(WebViewId id, LogicalSize size) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return;
    webview->size = size;
    apply_webview_bounds(*webview);
}

void GtkBackend::set_webview_auto_resize_impl(WebViewId id, bool auto_resize) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return;
    if (auto_resize) {
        webview->size.reset();
    } else if (!webview->size) {
        // Stays as large as it is now.
        const PhysicalSize now = webview_size_impl(id);
        const double scale = scale_of(GTK_WIDGET(webview->view.get()));
        webview->size = LogicalSize{now.width / scale, now.height / scale};
    }
    apply_webview_bounds(*webview);
}

void GtkBackend::set_webview_zoom_impl(WebViewId id, double zoom) {
    if (WebViewRecord* webview = find_webview(id))
        webkit_web_view_set_zoom_level(webview->view.get(), zoom);
}

void GtkBackend::set_webview_focus_impl(WebViewId id) {
    if (WebViewRecord* webview = find_webview(id))
        gtk_widget_grab_focus(GTK_WIDGET(webview->view.get()));
}

void GtkBackend::set_webview_visible_impl(WebViewId id, bool visible) {
    if (WebViewRecord* webview = find_webview(id))
        gtk_widget_set_visible(GTK_WIDGET(webview->view.get()), visible);
}

void GtkBackend::set_webview_background_color_impl(WebViewId id, std::optional<Rgba> color) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return;
    // None: WebKit's own default, an opaque white page.
    const Rgba shown = color.value_or(Rgba{255, 255, 255, 255});
    GdkRGBA background{shown.red / 255.0, shown.green / 255.0, shown.blue / 255.0,
                       shown.alpha / 255.0};
    webkit_web_view_set_background_color(webview->view.get(), &background);
}

void GtkBackend::close_webview_impl(WebViewId id) {
    auto found = webviews_.find(id);
    if (found == webviews_.end()) return;
    std::unique_ptr<WebViewRecord> webview = std::move(found->second);
    webviews_.erase(found);
    detach_webview(*webview);
    // Out of the window now; the record's reference lets the view go once the record is freed.
    gtk_widget_destroy(GTK_WIDGET(webview->view.get()));
    retire(nullptr, std::move(webview));
}

Result<void> GtkBackend::reparent_webview_impl(WebViewId id, WindowId window_id) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return fail("webview not found");
    WindowRecord* target = find_window(window_id);
    if (!target) return fail("window not found");
    if (webview->window == window_id) return {};
    GtkWidget* widget = GTK_WIDGET(webview->view.get());
    // The record holds a reference, so the view survives the time between the two windows.
    if (GtkWidget* parent = gtk_widget_get_parent(widget))
        gtk_container_remove(GTK_CONTAINER(parent), widget);
    gtk_overlay_add_overlay(GTK_OVERLAY(target->stage), widget);
    webview->window = window_id;
    apply_webview_bounds(*webview);
    return {};
}

void GtkBackend::print_webview_impl(WebViewId id) {
    // The print dialog runs a loop of its own until it closes: never inside the caller's step.
    defer([id](GtkBackend& backend) {
        WebViewRecord* webview = backend.find_webview(id);
        if (!webview) return;
        WindowRecord* window = backend.find_window(webview->window);
        auto operation = GObjectPtr<WebKitPrintOperation>::adopt(
            webkit_print_operation_new(webview->view.get()));
        webkit_print_operation_run_dialog(operation.get(),
                                          window ? window->window.get() : nullptr);
    });
}

void GtkBackend::clear_browsing_data_impl(WebViewId id, Completion done) {
    WebViewRecord* webview = find_webview(id);
    if (!webview) return done(fail("webview not found"));
    WebKitWebsiteDataManager* manager =
        webkit_web_view_get_website_data_manager(webview->view.get());
    if (!manager) return done(fail("the web view has no website data"));
    webkit_website_data_manager_clear(manager, WEBKIT_WEBSITE_DATA_ALL, 0, nullptr,
                                      on_data_cleared, new ClearRequest{std::move(done)});
}

}  // namespace shell::platform::gtk
