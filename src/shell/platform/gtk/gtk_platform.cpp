// The backend's life and its event loop: creation, the main loop, posting and exit requests.

#include "shell/platform/gtk/gtk_platform.hpp"

#include <cstdio>
#include <exception>
#include <string>
#include <utility>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

void report_exception(const char* what) noexcept {
    try {
        throw;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "platform: %s failed: %s\n", what, error.what());
    } catch (...) {
        std::fprintf(stderr, "platform: %s failed with an unknown exception\n", what);
    }
}

namespace {

// Mesa keeps compiled shaders in $XDG_CACHE_HOME/mesa_shader_cache unless told otherwise;
// here they go to $XDG_CACHE_HOME/<identifier>/mesa_shader_cache;
// the application keeps everything it writes in folders named after its identifier. Set
// before GTK or WebKit start any thread, so the web processes inherit it too. A value the
// user set stays.
void keep_gl_cache_in_application_folder(const std::string& application_id) {
    if (g_getenv("MESA_SHADER_CACHE_DIR") != nullptr) return;
    // Mesa adds "mesa_shader_cache" itself, but makes only that last folder.
    GCharPtr folder(g_build_filename(g_get_user_cache_dir(), application_id.c_str(), nullptr));
    if (g_mkdir_with_parents(folder.get(), 0700) != 0) return;
    g_setenv("MESA_SHADER_CACHE_DIR", folder.get(), FALSE);
}

gboolean run_posted_task(gpointer data) {
    auto* task = static_cast<Task*>(data);
    if (*task) call_guarded("posted task", *task);
    return G_SOURCE_REMOVE;
}

void free_posted_task(gpointer data) {
    delete static_cast<Task*>(data);
}

bool valid_application_id(const std::string& id) {
    // It becomes one folder name under the user's data and cache folders.
    return !id.empty() && id != "." && id != ".." && id.find('/') == std::string::npos &&
           id.find('\0') == std::string::npos;
}

Result<void> set_default_icon(const IconImage& icon) {
    std::size_t expected = std::size_t{icon.width} * icon.height * 4;
    if (icon.width == 0 || icon.height == 0 || icon.width > 4096 || icon.height > 4096 ||
        icon.rgba.size() != expected)
        return fail("invalid application icon: expected " + std::to_string(expected) +
                    " bytes of RGBA");
    GBytes* bytes = g_bytes_new(icon.rgba.data(), icon.rgba.size());
    auto pixbuf = GObjectPtr<GdkPixbuf>::adopt(
        gdk_pixbuf_new_from_bytes(bytes, GDK_COLORSPACE_RGB, TRUE, 8, static_cast<int>(icon.width),
                                  static_cast<int>(icon.height), static_cast<int>(icon.width * 4)));
    g_bytes_unref(bytes);
    if (!pixbuf) return fail("invalid application icon");
    gtk_window_set_default_icon(pixbuf.get());
    return {};
}

}  // namespace

void post_to_main_loop(Task task) {
    // GLib's default context is thread-safe to add sources to; the closure is freed by the
    // destroy-notify whether or not the task ever runs.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_posted_task, new Task(std::move(task)),
                    free_posted_task);
}

Result<std::unique_ptr<Platform>> make_gtk_platform(const GtkPlatformOptions& options) {
    if (!valid_application_id(options.application_id))
        return fail("invalid application identifier: \"" + options.application_id + "\"");
    // WebKit reads the inspector's variables when the first web context is made; a WebDriver
    // session comes through the inspector.
    if (options.automation && !options.remote_inspector)
        return fail("WebDriver automation needs WebKit's remote inspector");
    if (!options.remote_inspector) close_remote_inspector();
    keep_gl_cache_in_application_folder(options.application_id);
    if (!gtk_init_check(nullptr, nullptr))
        return fail("failed to initialise GTK: cannot open display");
    // GLib keeps the first name it is given for the whole process.
    if (!options.application_name.empty() &&
        g_strcmp0(g_get_application_name(), options.application_name.c_str()) != 0)
        g_set_application_name(options.application_name.c_str());
    if (options.icon)
        if (auto set = set_default_icon(*options.icon); !set) return std::unexpected(set.error());
    return std::unique_ptr<Platform>(new GtkBackend(options));
}

GtkBackend::GtkBackend(GtkPlatformOptions options) : options_(std::move(options)) {
    GtkSettings* settings = gtk_settings_get_default();
    auto changed = +[](GObject*, GParamSpec*, gpointer self) {
        static_cast<GtkBackend*>(self)->on_system_theme_changed();
    };
    if (settings) {
        theme_handlers_[0] =
            g_signal_connect(settings, "notify::gtk-theme-name", G_CALLBACK(changed), this);
        theme_handlers_[1] = g_signal_connect(settings, "notify::gtk-application-prefer-dark-theme",
                                              G_CALLBACK(changed), this);
    }
}

GtkBackend::~GtkBackend() {
    if (GtkSettings* settings = gtk_settings_get_default()) {
        for (gulong handler : theme_handlers_)
            if (handler) g_signal_handler_disconnect(settings, handler);
    }
    if (about_dialog_) {
        g_object_remove_weak_pointer(G_OBJECT(about_dialog_),
                                     reinterpret_cast<gpointer*>(&about_dialog_));
        gtk_widget_destroy(std::exchange(about_dialog_, nullptr));
    }
    // Destroying a window runs on_window_destroyed, which takes it out of windows_. The shell
    // is being torn down too, so its handlers are not called any more.
    while (!windows_.empty()) {
        auto first = windows_.begin();
        WindowId id = first->first;
        first->second->events = {};
        gtk_widget_destroy(GTK_WIDGET(first->second->window.get()));
        windows_.erase(id);
    }
    webviews_.clear();
    if (reap_source_) g_source_remove(reap_source_);
    retired_webviews_.clear();
    retired_windows_.clear();
    for (auto& [key, record] : contexts_)
        g_signal_handlers_disconnect_by_data(record.context.get(), this);
    // The contexts end their session as they go, after this backend.
    if (automation_session_)
        g_signal_handlers_disconnect_by_data(automation_session_.get(), this);
}

Result<int> GtkBackend::run_impl(Task ready) {
    auto state = loop_state_;
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    {
        std::lock_guard lock(state->mutex);
        state->loop = loop;
    }
    post_impl([state, ready = std::move(ready)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->exit_requested) return;  // asked to stop before it started
        }
        if (ready) ready();
    });
    g_main_loop_run(loop);
    int code = 0;
    {
        std::lock_guard lock(state->mutex);
        state->loop = nullptr;
        code = state->exit_code;
    }
    g_main_loop_unref(loop);
    return code;
}

void GtkBackend::request_exit_impl(int code) {
    auto state = loop_state_;
    {
        std::lock_guard lock(state->mutex);
        if (state->exit_requested) return;  // the first request decides the code
        state->exit_requested = true;
        state->exit_code = code;
    }
    // Quitting from inside the loop: a quit issued before g_main_loop_run starts is lost.
    post_to_main_loop([state] {
        std::lock_guard lock(state->mutex);
        if (state->loop) g_main_loop_quit(state->loop);
    });
}

void GtkBackend::post_impl(Task task) {
    post_to_main_loop(std::move(task));
}

void GtkBackend::defer(std::function<void(GtkBackend&)> action) {
    std::weak_ptr<bool> alive = lifetime_;
    post_to_main_loop([this, alive, action = std::move(action)] {
        if (alive.lock()) action(*this);
    });
}

WindowRecord* GtkBackend::find_window(WindowId id) {
    auto found = windows_.find(id);
    return found == windows_.end() ? nullptr : found->second.get();
}

WebViewRecord* GtkBackend::find_webview(WebViewId id) {
    auto found = webviews_.find(id);
    return found == webviews_.end() ? nullptr : found->second.get();
}

WebViewRecord* GtkBackend::find_webview(WebKitWebView* view) {
    for (auto& [id, record] : webviews_)
        if (record->view.get() == view) return record.get();
    return nullptr;
}

WebViewRecord* GtkBackend::webview_of(const WindowRecord& window) {
    WebViewRecord* first = nullptr;
    WebViewRecord* focused_last = nullptr;
    for (auto& [id, record] : webviews_) {
        if (record->window != window.id) continue;
        if (gtk_widget_has_focus(GTK_WIDGET(record->view.get()))) return record.get();
        if (!first) first = record.get();
        if (id == window.focused_webview) focused_last = record.get();
    }
    return focused_last ? focused_last : first;
}

std::vector<WebViewRecord*> GtkBackend::webviews_in(WindowId window) {
    std::vector<WebViewRecord*> found;
    for (auto& [id, record] : webviews_)
        if (record->window == window) found.push_back(record.get());
    return found;
}

WindowRecord* GtkBackend::active_window() {
    for (auto& [id, record] : windows_)
        if (gtk_window_is_active(record->window.get())) return record.get();
    return nullptr;
}

void GtkBackend::retire(std::unique_ptr<WindowRecord> window,
                        std::unique_ptr<WebViewRecord> webview) {
    if (window) retired_windows_.push_back(std::move(window));
    if (webview) retired_webviews_.push_back(std::move(webview));
    if (!reap_source_) reap_source_ = g_idle_add(reap_retired, this);
}

gboolean GtkBackend::reap_retired(gpointer self) {
    auto* backend = static_cast<GtkBackend*>(self);
    backend->reap_source_ = 0;
    // Moved out first: freeing a record may run code that retires another one.
    auto webviews = std::move(backend->retired_webviews_);
    auto windows = std::move(backend->retired_windows_);
    webviews.clear();
    windows.clear();
    return G_SOURCE_REMOVE;
}

}  // namespace shell::platform::gtk
