#pragma once

// A platform that records what the shell asked of it, for unit tests. The event loop runs posted
// tasks on the calling (main) thread; failures can be injected per operation.

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "shell/platform/platform.hpp"

namespace shell::testing {

class FakePlatform : public platform::Platform {
public:
    struct Window {
        platform::WindowAttributes attributes;
        platform::WindowEvents events;
        bool maximized = false;
        bool destroyed = false;
    };
    struct WebView {
        platform::WindowId window = 0;
        platform::WebViewAttributes attributes;
        std::vector<std::string> evaluated;  // scripts, in evaluation order
        platform::PageDocument document;     // the committed document
    };

    FakePlatform() = default;

    // Every call the shell made, in order ("set_application_menu", "create_window TITLE", ...).
    std::vector<std::string> calls;
    std::map<platform::WindowId, Window> windows;
    std::map<platform::WebViewId, WebView> webviews;
    std::optional<menu::MenuBar> application_menu;
    platform::MenuEvents menu_events;
    std::vector<menu::AboutMetadata> about_dialogs;

    // Injected failures: when set, the operation fails with this message.
    std::optional<std::string> fail_create_window;
    std::optional<std::string> fail_create_webview;
    std::optional<std::string> fail_set_application_menu;

    // Called whenever the loop has nothing to do (until an exit is requested); without it an
    // idle loop ends with idle_exit_code.
    std::function<void(FakePlatform&)> on_idle;
    int idle_exit_code = -1;

    // Simulates the user's close button on a window: the shell's close_requested decides.
    void click_close(platform::WindowId window);
    std::optional<platform::WindowId> window_titled(const std::string& title) const;
    // Simulates a new document committing in the web view's main frame.
    void commit_document(platform::WebViewId webview, const std::string& address);
    // Simulates the page posting `text` to the "ipc" message handler.
    void post_message(platform::WebViewId webview, const std::string& text);
    std::size_t open_window_count() const;

protected:
    Result<int> run_impl(platform::Task ready) override;
    void request_exit_impl(int code) override;
    void post_impl(platform::Task task) override;

    Result<platform::WindowId> create_window_impl(const platform::WindowAttributes& attributes,
                                                  platform::WindowEvents events) override;
    Result<platform::WebViewId> create_webview_impl(
        platform::WindowId window, platform::WebViewAttributes attributes) override;
    void request_close_impl(platform::WindowId window) override;
    void destroy_window_impl(platform::WindowId window) override;
    std::string window_title_impl(platform::WindowId window) override;
    platform::PhysicalSize inner_size_impl(platform::WindowId window) override;
    platform::PhysicalSize outer_size_impl(platform::WindowId window) override;
    platform::PhysicalPosition inner_position_impl(platform::WindowId window) override;
    platform::PhysicalPosition outer_position_impl(platform::WindowId window) override;
    double scale_factor_impl(platform::WindowId window) override;
    bool is_maximized_impl(platform::WindowId window) override;
    bool is_resizable_impl(platform::WindowId window) override;
    void set_maximized_impl(platform::WindowId window, bool maximized) override;
    void evaluate_script_impl(platform::WebViewId webview, std::string script) override;
    void evaluate_script_in_document_impl(platform::WebViewId webview,
                                          platform::DocumentGeneration document,
                                          std::string script) override;
    platform::PageDocument webview_document_impl(platform::WebViewId webview) override;
    Result<void> set_application_menu_impl(const menu::MenuBar& bar,
                                           platform::MenuEvents events) override;
    void show_about_impl(const menu::AboutMetadata& about) override;

private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<platform::Task> tasks_;
    std::optional<int> exit_code_;
    platform::WindowId next_id_ = 1;
};

}  // namespace shell::testing
