#include "support/fake_platform.hpp"

#include <chrono>

namespace shell::testing {

using namespace std::chrono_literals;

Result<int> FakePlatform::run_impl(platform::Task ready) {
    calls.push_back("run");
    ready();
    for (;;) {
        platform::Task task;
        {
            std::unique_lock lock(mutex_);
            // Tasks from other threads may still be on their way; wait a little for them.
            wake_.wait_for(lock, 20ms, [&] { return exit_code_ || !tasks_.empty(); });
            if (exit_code_ && tasks_.empty()) return *exit_code_;
            if (!tasks_.empty()) {
                task = std::move(tasks_.front());
                tasks_.pop_front();
            }
        }
        if (task) {
            task();
            continue;
        }
        if (exit_code_) continue;
        if (!on_idle) return idle_exit_code;
        on_idle(*this);
    }
}

void FakePlatform::request_exit_impl(int code) {
    std::lock_guard lock(mutex_);
    if (!exit_code_) exit_code_ = code;
    wake_.notify_all();
}

void FakePlatform::post_impl(platform::Task task) {
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
    wake_.notify_all();
}

Result<platform::WindowId> FakePlatform::create_window_impl(
    const platform::WindowAttributes& attributes, platform::WindowEvents events) {
    calls.push_back("create_window " + attributes.title);
    if (fail_create_window) return fail(*fail_create_window);
    const auto id = next_id_++;
    windows[id] = Window{attributes, std::move(events), attributes.maximized, false};
    return id;
}

Result<platform::WebViewId> FakePlatform::create_webview_impl(
    platform::WindowId window, platform::WebViewAttributes attributes) {
    calls.push_back("create_webview " + attributes.url);
    if (fail_create_webview) return fail(*fail_create_webview);
    const auto id = next_id_++;
    // The first document commits at once, at the address the web view loads.
    platform::PageDocument first{attributes.url, 1};
    webviews[id] = WebView{window, std::move(attributes), {}, std::move(first)};
    return id;
}

void FakePlatform::click_close(platform::WindowId window) { request_close_impl(window); }

void FakePlatform::request_close_impl(platform::WindowId window) {
    calls.push_back("request_close");
    auto& record = windows.at(window);
    if (record.destroyed) return;
    if (!record.events.close_requested || record.events.close_requested()) {
        destroy_window_impl(window);
    }
}

void FakePlatform::destroy_window_impl(platform::WindowId window) {
    calls.push_back("destroy_window");
    auto& record = windows.at(window);
    if (record.destroyed) return;
    record.destroyed = true;
    if (record.events.destroyed) record.events.destroyed();
}

std::optional<platform::WindowId> FakePlatform::window_titled(const std::string& title) const {
    for (const auto& [id, record] : windows) {
        if (record.attributes.title == title && !record.destroyed) return id;
    }
    return std::nullopt;
}

std::size_t FakePlatform::open_window_count() const {
    std::size_t count = 0;
    for (const auto& [id, record] : windows) count += record.destroyed ? 0 : 1;
    return count;
}

std::string FakePlatform::window_title_impl(platform::WindowId window) {
    return windows.at(window).attributes.title;
}

platform::PhysicalSize FakePlatform::inner_size_impl(platform::WindowId window) {
    const auto& a = windows.at(window).attributes;
    return {static_cast<std::uint32_t>(a.width), static_cast<std::uint32_t>(a.height)};
}

platform::PhysicalSize FakePlatform::outer_size_impl(platform::WindowId window) {
    return inner_size_impl(window);
}

platform::PhysicalPosition FakePlatform::inner_position_impl(platform::WindowId) { return {}; }

platform::PhysicalPosition FakePlatform::outer_position_impl(platform::WindowId) { return {}; }

double FakePlatform::scale_factor_impl(platform::WindowId) { return 1.0; }

bool FakePlatform::is_maximized_impl(platform::WindowId window) {
    return windows.at(window).maximized;
}

bool FakePlatform::is_resizable_impl(platform::WindowId window) {
    return windows.at(window).attributes.resizable;
}

void FakePlatform::set_maximized_impl(platform::WindowId window, bool maximized) {
    calls.push_back(maximized ? "maximize" : "unmaximize");
    windows.at(window).maximized = maximized;
}

void FakePlatform::evaluate_script_impl(platform::WebViewId webview, std::string script) {
    webviews.at(webview).evaluated.push_back(std::move(script));
}

void FakePlatform::evaluate_script_in_document_impl(platform::WebViewId webview,
                                                    platform::DocumentGeneration document,
                                                    std::string script) {
    auto found = webviews.find(webview);
    if (found == webviews.end() || found->second.document.generation != document) return;
    found->second.evaluated.push_back(std::move(script));
}

platform::PageDocument FakePlatform::webview_document_impl(platform::WebViewId webview) {
    return webviews.at(webview).document;
}

void FakePlatform::commit_document(platform::WebViewId webview, const std::string& address) {
    auto& document = webviews.at(webview).document;
    document.address = address;
    ++document.generation;
}

void FakePlatform::post_message(platform::WebViewId webview, const std::string& text) {
    const auto& view = webviews.at(webview);
    if (view.attributes.script_message) view.attributes.script_message(text, view.document);
}

Result<void> FakePlatform::set_application_menu_impl(const menu::MenuBar& bar,
                                                     platform::MenuEvents events) {
    calls.push_back("set_application_menu");
    if (fail_set_application_menu) return fail(*fail_set_application_menu);
    application_menu = bar;
    menu_events = std::move(events);
    return {};
}

void FakePlatform::show_about_impl(const menu::AboutMetadata& about) {
    about_dialogs.push_back(about);
}

}  // namespace shell::testing
