// Making web views and evaluating scripts in them (gtk/gtk_webview.cpp implements them).

#include "shell/platform/platform.hpp"

namespace shell::platform {

// The attributes carry scripts, scheme handlers and callbacks, so they are moved to the backend
// rather than copied.
Result<WebViewId> Platform::create_webview(WindowId window, WebViewAttributes attributes) {
    require_main_thread("create_webview");
    return create_webview_impl(window, std::move(attributes));
}

void Platform::evaluate_script(WebViewId webview, std::string script) {
    require_main_thread("evaluate_script");
    evaluate_script_impl(webview, std::move(script));
}

// Use this for a reply to a page that may have navigated meanwhile: pass the generation seen when
// the request came. A script meant for generation 3 is dropped once generation 4 has committed,
// whereas evaluate_script names no document.
void Platform::evaluate_script_in_document(WebViewId webview, DocumentGeneration document,
                                           std::string script) {
    require_main_thread("evaluate_script_in_document");
    evaluate_script_in_document_impl(webview, document, std::move(script));
}

PageDocument Platform::webview_document(WebViewId webview) {
    require_main_thread("webview_document");
    return webview_document_impl(webview);
}

}  // namespace shell::platform
