#pragma once

// A platform that forwards every call to another one that the test owns, so the test can look
// at the fake after the shell (which owns its platform) has gone.

#include "shell/platform/platform.hpp"

namespace shell::testing {

class PlatformRef final : public platform::Platform {
public:
    explicit PlatformRef(platform::Platform& target) : target_(target) {}

protected:
    Result<int> run_impl(platform::Task ready) override { return target_.run(std::move(ready)); }
    void request_exit_impl(int code) override { target_.request_exit(code); }
    void post_impl(platform::Task task) override { target_.post(std::move(task)); }
    Result<platform::WindowId> create_window_impl(const platform::WindowAttributes& a,
                                                  platform::WindowEvents e) override {
        return target_.create_window(a, std::move(e));
    }
    Result<platform::WebViewId> create_webview_impl(platform::WindowId w,
                                                    platform::WebViewAttributes a) override {
        return target_.create_webview(w, std::move(a));
    }
    void request_close_impl(platform::WindowId w) override { target_.request_close(w); }
    void destroy_window_impl(platform::WindowId w) override { target_.destroy_window(w); }
    std::string window_title_impl(platform::WindowId w) override { return target_.window_title(w); }
    platform::PhysicalSize inner_size_impl(platform::WindowId w) override { return target_.inner_size(w); }
    platform::PhysicalSize outer_size_impl(platform::WindowId w) override { return target_.outer_size(w); }
    platform::PhysicalPosition inner_position_impl(platform::WindowId w) override {
        return target_.inner_position(w);
    }
    platform::PhysicalPosition outer_position_impl(platform::WindowId w) override {
        return target_.outer_position(w);
    }
    double scale_factor_impl(platform::WindowId w) override { return target_.scale_factor(w); }
    bool is_maximized_impl(platform::WindowId w) override { return target_.is_maximized(w); }
    bool is_resizable_impl(platform::WindowId w) override { return target_.is_resizable(w); }
    void set_maximized_impl(platform::WindowId w, bool m) override { target_.set_maximized(w, m); }
    void evaluate_script_impl(platform::WebViewId v, std::string s) override {
        target_.evaluate_script(v, std::move(s));
    }
    void evaluate_script_in_document_impl(platform::WebViewId v, platform::DocumentGeneration d,
                                          std::string s) override {
        target_.evaluate_script_in_document(v, d, std::move(s));
    }
    platform::PageDocument webview_document_impl(platform::WebViewId v) override {
        return target_.webview_document(v);
    }
    Result<void> set_application_menu_impl(const menu::MenuBar& bar,
                                           platform::MenuEvents events) override {
        return target_.set_application_menu(bar, std::move(events));
    }
    void show_about_impl(const menu::AboutMetadata& about) override { target_.show_about(about); }

private:
    platform::Platform& target_;
};

}  // namespace shell::testing
