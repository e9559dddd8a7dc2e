#include "shell/platform/platform.hpp"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace shell::platform {

void Platform::require_main_thread(const char* operation) const {
    if (is_main_thread()) return;
    // A native call off the main thread is a programming error that would corrupt the
    // toolkit's state later and far away; stop here, where the cause is plain.
    std::fprintf(stderr, "platform: %s called off the main thread\n", operation);
    std::abort();
}

Result<int> Platform::run(Task ready) {
    if (!is_main_thread()) return fail("the event loop must run on the main thread");
    return run_impl(std::move(ready));
}

void Platform::request_exit(int code) { request_exit_impl(code); }

void Platform::post(Task task) { post_impl(std::move(task)); }

bool Platform::post_and_wait(Task task, std::chrono::milliseconds timeout) {
    if (is_main_thread()) {
        task();
        return true;
    }
    struct State {
        std::mutex mutex;
        std::condition_variable done_signal;
        bool done = false;
    };
    // Shared with the posted task, which may still run after a timeout.
    auto state = std::make_shared<State>();
    post_impl([state, task = std::move(task)] {
        task();
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->done_signal.notify_all();
    });
    std::unique_lock lock(state->mutex);
    return state->done_signal.wait_for(lock, timeout, [&] { return state->done; });
}

Result<WindowId> Platform::create_window(const WindowAttributes& attributes, WindowEvents events) {
    require_main_thread("create_window");
    return create_window_impl(attributes, std::move(events));
}

Result<WebViewId> Platform::create_webview(WindowId window, WebViewAttributes attributes) {
    require_main_thread("create_webview");
    return create_webview_impl(window, std::move(attributes));
}

void Platform::request_close(WindowId window) {
    require_main_thread("request_close");
    request_close_impl(window);
}

void Platform::destroy_window(WindowId window) {
    require_main_thread("destroy_window");
    destroy_window_impl(window);
}

std::string Platform::window_title(WindowId window) {
    require_main_thread("window_title");
    return window_title_impl(window);
}

PhysicalSize Platform::inner_size(WindowId window) {
    require_main_thread("inner_size");
    return inner_size_impl(window);
}

PhysicalSize Platform::outer_size(WindowId window) {
    require_main_thread("outer_size");
    return outer_size_impl(window);
}

PhysicalPosition Platform::inner_position(WindowId window) {
    require_main_thread("inner_position");
    return inner_position_impl(window);
}

PhysicalPosition Platform::outer_position(WindowId window) {
    require_main_thread("outer_position");
    return outer_position_impl(window);
}

double Platform::scale_factor(WindowId window) {
    require_main_thread("scale_factor");
    return scale_factor_impl(window);
}

bool Platform::is_maximized(WindowId window) {
    require_main_thread("is_maximized");
    return is_maximized_impl(window);
}

bool Platform::is_resizable(WindowId window) {
    require_main_thread("is_resizable");
    return is_resizable_impl(window);
}

void Platform::set_maximized(WindowId window, bool maximized) {
    require_main_thread("set_maximized");
    set_maximized_impl(window, maximized);
}

void Platform::evaluate_script(WebViewId webview, std::string script) {
    require_main_thread("evaluate_script");
    evaluate_script_impl(webview, std::move(script));
}

void Platform::evaluate_script_in_document(WebViewId webview, DocumentGeneration document,
                                           std::string script) {
    require_main_thread("evaluate_script_in_document");
    evaluate_script_in_document_impl(webview, document, std::move(script));
}

PageDocument Platform::webview_document(WebViewId webview) {
    require_main_thread("webview_document");
    return webview_document_impl(webview);
}

Result<void> Platform::set_application_menu(const menu::MenuBar& bar, MenuEvents events) {
    require_main_thread("set_application_menu");
    return set_application_menu_impl(bar, std::move(events));
}

void Platform::show_about(const menu::AboutMetadata& about) {
    require_main_thread("show_about");
    show_about_impl(about);
}

}  // namespace shell::platform
